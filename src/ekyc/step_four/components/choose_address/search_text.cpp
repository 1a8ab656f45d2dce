#include "search_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>

namespace ekyc::search {
namespace {

struct Letter {
  char16_t letter;
  char16_t base;
  char16_t marks[2];  // canonical order, 0 when unused
};

// The Vietnamese vowels with marks and their canonical decomposition. Made from the Unicode
// character database: every letter whose decomposition is a, e, i, o, u or y (either case) with
// at most one tone mark (grave, acute, tilde, hook above, dot below) and at most one vowel mark
// valid in Vietnamese (circumflex on a/e/o, breve on a, horn on o/u).
// clang-format off
constexpr Letter kLetters[] = {
    {0x00C0, u'A', {0x0300, 0x0000}},  // À
    {0x00C1, u'A', {0x0301, 0x0000}},  // Á
    {0x00C2, u'A', {0x0302, 0x0000}},  // Â
    {0x00C3, u'A', {0x0303, 0x0000}},  // Ã
    {0x00C8, u'E', {0x0300, 0x0000}},  // È
    {0x00C9, u'E', {0x0301, 0x0000}},  // É
    {0x00CA, u'E', {0x0302, 0x0000}},  // Ê
    {0x00CC, u'I', {0x0300, 0x0000}},  // Ì
    {0x00CD, u'I', {0x0301, 0x0000}},  // Í
    {0x00D2, u'O', {0x0300, 0x0000}},  // Ò
    {0x00D3, u'O', {0x0301, 0x0000}},  // Ó
    {0x00D4, u'O', {0x0302, 0x0000}},  // Ô
    {0x00D5, u'O', {0x0303, 0x0000}},  // Õ
    {0x00D9, u'U', {0x0300, 0x0000}},  // Ù
    {0x00DA, u'U', {0x0301, 0x0000}},  // Ú
    {0x00DD, u'Y', {0x0301, 0x0000}},  // Ý
    {0x00E0, u'a', {0x0300, 0x0000}},  // à
    {0x00E1, u'a', {0x0301, 0x0000}},  // á
    {0x00E2, u'a', {0x0302, 0x0000}},  // â
    {0x00E3, u'a', {0x0303, 0x0000}},  // ã
    {0x00E8, u'e', {0x0300, 0x0000}},  // è
    {0x00E9, u'e', {0x0301, 0x0000}},  // é
    {0x00EA, u'e', {0x0302, 0x0000}},  // ê
    {0x00EC, u'i', {0x0300, 0x0000}},  // ì
    {0x00ED, u'i', {0x0301, 0x0000}},  // í
    {0x00F2, u'o', {0x0300, 0x0000}},  // ò
    {0x00F3, u'o', {0x0301, 0x0000}},  // ó
    {0x00F4, u'o', {0x0302, 0x0000}},  // ô
    {0x00F5, u'o', {0x0303, 0x0000}},  // õ
    {0x00F9, u'u', {0x0300, 0x0000}},  // ù
    {0x00FA, u'u', {0x0301, 0x0000}},  // ú
    {0x00FD, u'y', {0x0301, 0x0000}},  // ý
    {0x0102, u'A', {0x0306, 0x0000}},  // Ă
    {0x0103, u'a', {0x0306, 0x0000}},  // ă
    {0x0128, u'I', {0x0303, 0x0000}},  // Ĩ
    {0x0129, u'i', {0x0303, 0x0000}},  // ĩ
    {0x0168, u'U', {0x0303, 0x0000}},  // Ũ
    {0x0169, u'u', {0x0303, 0x0000}},  // ũ
    {0x01A0, u'O', {0x031B, 0x0000}},  // Ơ
    {0x01A1, u'o', {0x031B, 0x0000}},  // ơ
    {0x01AF, u'U', {0x031B, 0x0000}},  // Ư
    {0x01B0, u'u', {0x031B, 0x0000}},  // ư
    {0x1EA0, u'A', {0x0323, 0x0000}},  // Ạ
    {0x1EA1, u'a', {0x0323, 0x0000}},  // ạ
    {0x1EA2, u'A', {0x0309, 0x0000}},  // Ả
    {0x1EA3, u'a', {0x0309, 0x0000}},  // ả
    {0x1EA4, u'A', {0x0302, 0x0301}},  // Ấ
    {0x1EA5, u'a', {0x0302, 0x0301}},  // ấ
    {0x1EA6, u'A', {0x0302, 0x0300}},  // Ầ
    {0x1EA7, u'a', {0x0302, 0x0300}},  // ầ
    {0x1EA8, u'A', {0x0302, 0x0309}},  // Ẩ
    {0x1EA9, u'a', {0x0302, 0x0309}},  // ẩ
    {0x1EAA, u'A', {0x0302, 0x0303}},  // Ẫ
    {0x1EAB, u'a', {0x0302, 0x0303}},  // ẫ
    {0x1EAC, u'A', {0x0323, 0x0302}},  // Ậ
    {0x1EAD, u'a', {0x0323, 0x0302}},  // ậ
    {0x1EAE, u'A', {0x0306, 0x0301}},  // Ắ
    {0x1EAF, u'a', {0x0306, 0x0301}},  // ắ
    {0x1EB0, u'A', {0x0306, 0x0300}},  // Ằ
    {0x1EB1, u'a', {0x0306, 0x0300}},  // ằ
    {0x1EB2, u'A', {0x0306, 0x0309}},  // Ẳ
    {0x1EB3, u'a', {0x0306, 0x0309}},  // ẳ
    {0x1EB4, u'A', {0x0306, 0x0303}},  // Ẵ
    {0x1EB5, u'a', {0x0306, 0x0303}},  // ẵ
    {0x1EB6, u'A', {0x0323, 0x0306}},  // Ặ
    {0x1EB7, u'a', {0x0323, 0x0306}},  // ặ
    {0x1EB8, u'E', {0x0323, 0x0000}},  // Ẹ
    {0x1EB9, u'e', {0x0323, 0x0000}},  // ẹ
    {0x1EBA, u'E', {0x0309, 0x0000}},  // Ẻ
    {0x1EBB, u'e', {0x0309, 0x0000}},  // ẻ
    {0x1EBC, u'E', {0x0303, 0x0000}},  // Ẽ
    {0x1EBD, u'e', {0x0303, 0x0000}},  // ẽ
    {0x1EBE, u'E', {0x0302, 0x0301}},  // Ế
    {0x1EBF, u'e', {0x0302, 0x0301}},  // ế
    {0x1EC0, u'E', {0x0302, 0x0300}},  // Ề
    {0x1EC1, u'e', {0x0302, 0x0300}},  // ề
    {0x1EC2, u'E', {0x0302, 0x0309}},  // Ể
    {0x1EC3, u'e', {0x0302, 0x0309}},  // ể
    {0x1EC4, u'E', {0x0302, 0x0303}},  // Ễ
    {0x1EC5, u'e', {0x0302, 0x0303}},  // ễ
    {0x1EC6, u'E', {0x0323, 0x0302}},  // Ệ
    {0x1EC7, u'e', {0x0323, 0x0302}},  // ệ
    {0x1EC8, u'I', {0x0309, 0x0000}},  // Ỉ
    {0x1EC9, u'i', {0x0309, 0x0000}},  // ỉ
    {0x1ECA, u'I', {0x0323, 0x0000}},  // Ị
    {0x1ECB, u'i', {0x0323, 0x0000}},  // ị
    {0x1ECC, u'O', {0x0323, 0x0000}},  // Ọ
    {0x1ECD, u'o', {0x0323, 0x0000}},  // ọ
    {0x1ECE, u'O', {0x0309, 0x0000}},  // Ỏ
    {0x1ECF, u'o', {0x0309, 0x0000}},  // ỏ
    {0x1ED0, u'O', {0x0302, 0x0301}},  // Ố
    {0x1ED1, u'o', {0x0302, 0x0301}},  // ố
    {0x1ED2, u'O', {0x0302, 0x0300}},  // Ồ
    {0x1ED3, u'o', {0x0302, 0x0300}},  // ồ
    {0x1ED4, u'O', {0x0302, 0x0309}},  // Ổ
    {0x1ED5, u'o', {0x0302, 0x0309}},  // ổ
    {0x1ED6, u'O', {0x0302, 0x0303}},  // Ỗ
    {0x1ED7, u'o', {0x0302, 0x0303}},  // ỗ
    {0x1ED8, u'O', {0x0323, 0x0302}},  // Ộ
    {0x1ED9, u'o', {0x0323, 0x0302}},  // ộ
    {0x1EDA, u'O', {0x031B, 0x0301}},  // Ớ
    {0x1EDB, u'o', {0x031B, 0x0301}},  // ớ
    {0x1EDC, u'O', {0x031B, 0x0300}},  // Ờ
    {0x1EDD, u'o', {0x031B, 0x0300}},  // ờ
    {0x1EDE, u'O', {0x031B, 0x0309}},  // Ở
    {0x1EDF, u'o', {0x031B, 0x0309}},  // ở
    {0x1EE0, u'O', {0x031B, 0x0303}},  // Ỡ
    {0x1EE1, u'o', {0x031B, 0x0303}},  // ỡ
    {0x1EE2, u'O', {0x031B, 0x0323}},  // Ợ
    {0x1EE3, u'o', {0x031B, 0x0323}},  // ợ
    {0x1EE4, u'U', {0x0323, 0x0000}},  // Ụ
    {0x1EE5, u'u', {0x0323, 0x0000}},  // ụ
    {0x1EE6, u'U', {0x0309, 0x0000}},  // Ủ
    {0x1EE7, u'u', {0x0309, 0x0000}},  // ủ
    {0x1EE8, u'U', {0x031B, 0x0301}},  // Ứ
    {0x1EE9, u'u', {0x031B, 0x0301}},  // ứ
    {0x1EEA, u'U', {0x031B, 0x0300}},  // Ừ
    {0x1EEB, u'u', {0x031B, 0x0300}},  // ừ
    {0x1EEC, u'U', {0x031B, 0x0309}},  // Ử
    {0x1EED, u'u', {0x031B, 0x0309}},  // ử
    {0x1EEE, u'U', {0x031B, 0x0303}},  // Ữ
    {0x1EEF, u'u', {0x031B, 0x0303}},  // ữ
    {0x1EF0, u'U', {0x031B, 0x0323}},  // Ự
    {0x1EF1, u'u', {0x031B, 0x0323}},  // ự
    {0x1EF2, u'Y', {0x0300, 0x0000}},  // Ỳ
    {0x1EF3, u'y', {0x0300, 0x0000}},  // ỳ
    {0x1EF4, u'Y', {0x0323, 0x0000}},  // Ỵ
    {0x1EF5, u'y', {0x0323, 0x0000}},  // ỵ
    {0x1EF6, u'Y', {0x0309, 0x0000}},  // Ỷ
    {0x1EF7, u'y', {0x0309, 0x0000}},  // ỷ
    {0x1EF8, u'Y', {0x0303, 0x0000}},  // Ỹ
    {0x1EF9, u'y', {0x0303, 0x0000}},  // ỹ
};
// clang-format on

constexpr char16_t kDStroke = 0x0110;       // Đ
constexpr char16_t kDStrokeSmall = 0x0111;  // đ

bool isVietnameseMark(char16_t c) {
  switch (c) {
    case 0x0300:  // grave
    case 0x0301:  // acute
    case 0x0302:  // circumflex
    case 0x0303:  // tilde
    case 0x0306:  // breve
    case 0x0309:  // hook above
    case 0x031B:  // horn
    case 0x0323:  // dot below
      return true;
    default:
      return false;
  }
}

// Canonical combining class, the order marks take in a decomposition.
int combiningClass(char16_t mark) {
  if (mark == 0x031B) return 216;
  if (mark == 0x0323) return 220;
  return 230;
}

std::uint64_t composeKey(char16_t base, char16_t m1, char16_t m2) {
  return (std::uint64_t{base} << 32) | (std::uint64_t{m1} << 16) | m2;
}

struct Tables {
  // Indexed by code unit below kSpan; letters beyond it are not Vietnamese.
  static constexpr std::size_t kSpan = 0x1F00;
  std::array<char16_t, kSpan> fold{};
  std::array<char16_t, kSpan> lower{};
  std::array<const Letter*, kSpan> letter{};
  std::unordered_map<std::uint64_t, char16_t> compose;

  Tables() {
    for (std::size_t c = 0; c < kSpan; ++c) {
      fold[c] = static_cast<char16_t>(c);
      lower[c] = static_cast<char16_t>(c);
    }
    for (char16_t c = u'A'; c <= u'Z'; ++c) lower[c] = static_cast<char16_t>(c + 32);
    for (char16_t c = 0x00C0; c <= 0x00DE; ++c)
      if (c != 0x00D7) lower[c] = static_cast<char16_t>(c + 32);
    fold[kDStroke] = u'D';
    fold[kDStrokeSmall] = u'd';
    lower[kDStroke] = kDStrokeSmall;
    for (const Letter& l : kLetters) {
      fold[l.letter] = l.base;
      letter[l.letter] = &l;
      compose.emplace(composeKey(l.base, l.marks[0], l.marks[1]), l.letter);
    }
    // A capital's lower case is the small letter with the same marks.
    for (const Letter& l : kLetters) {
      if (l.base < u'A' || l.base > u'Z') continue;
      const auto it =
          compose.find(composeKey(static_cast<char16_t>(l.base + 32), l.marks[0], l.marks[1]));
      if (it != compose.end()) lower[l.letter] = it->second;
    }
  }
};

const Tables& tables() {
  static const Tables t;
  return t;
}

}  // namespace

std::u16string foldDiacritics(std::u16string_view text) {
  const Tables& t = tables();
  std::u16string out;
  out.reserve(text.size());
  for (const char16_t c : text) {
    if (isVietnameseMark(c)) continue;
    out.push_back(c < Tables::kSpan ? t.fold[c] : c);
  }
  return out;
}

std::u16string composeVietnamese(std::u16string_view text) {
  const Tables& t = tables();
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    std::size_t end = i + 1;
    while (end < text.size() && isVietnameseMark(text[end])) ++end;
    if (end == i + 1 || c >= Tables::kSpan) {  // no marks, or nothing they could join
      out.append(text.substr(i, end - i));
      i = end;
      continue;
    }
    // The base and every mark, the letter's own marks first, in canonical order.
    char16_t base = c;
    char16_t marks[4];
    std::size_t count = 0;
    if (const Letter* l = t.letter[c]) {
      base = l->base;
      for (const char16_t m : l->marks)
        if (m) marks[count++] = m;
    }
    bool fits = count + (end - i - 1) <= 2;
    for (std::size_t k = i + 1; fits && k < end; ++k) marks[count++] = text[k];
    if (fits) {
      std::stable_sort(marks, marks + count, [](char16_t a, char16_t b) {
        return combiningClass(a) < combiningClass(b);
      });
      const auto it =
          t.compose.find(composeKey(base, count > 0 ? marks[0] : 0, count > 1 ? marks[1] : 0));
      if (it != t.compose.end()) {
        out.push_back(it->second);
        i = end;
        continue;
      }
    }
    out.append(text.substr(i, end - i));
    i = end;
  }
  return out;
}

std::u16string toLower(std::u16string_view text) {
  const Tables& t = tables();
  std::u16string out(text);
  for (char16_t& c : out)
    if (c < Tables::kSpan) c = t.lower[c];
  return out;
}

}  // namespace ekyc::search
