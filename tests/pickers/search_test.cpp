// The pickers' search: the diacritic fold and the matching rule, on names written both ways.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "search_text.h"
#include "searchable_index.h"

namespace ekyc::search {
namespace {

// Turns text into bytes that gtest can compare and print. Each UTF-16 unit is encoded on its own,
// so the input must stay within U+FFFF, as Vietnamese letters and combining marks do.
std::string utf8(const std::u16string& s) {
  std::string out;
  for (const char16_t c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      // Two bytes: Đ, U+0110, becomes C4 90.
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      // Three bytes: ộ, U+1ED9, becomes E1 BB 99.
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// Both expectations start from the same input: folded drops the marks but keeps the case, lower
// drops the case but keeps the marks.
struct FoldCase {
  std::u16string in, folded, lower;
  const char* why;
};

TEST(SearchText, FoldAndLowerCase) {
  const std::vector<FoldCase> cases = {
      {u"Đặng Thị Ổn", u"Dang Thi On", u"đặng thị ổn", "precomposed, capital Đ"},
      {u"Huyện đảo Lý Sơn", u"Huyen dao Ly Son", u"huyện đảo lý sơn", "small đ"},
      {u"D\u0323a\u0306\u0323ng", u"Dang", u"d\u0323a\u0306\u0323ng",
       "decomposed marks fold away; lower case keeps them"},
      {u"Thành phố Hồ Chí Minh", u"Thanh pho Ho Chi Minh", u"thành phố hồ chí minh",
       "tone and vowel marks"},
      {u"ƯỚC ƠN ĂN ÂN ÊM", u"UOC ON AN AN EM", u"ước ơn ăn ân êm", "horn, breve, circumflex"},
      {u"Ñ ç 12-b", u"Ñ ç 12-b", u"ñ ç 12-b", "letters that are not Vietnamese vowels stay"},
      {u"", u"", u"", "empty"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8(foldDiacritics(c.in)), utf8(c.folded)) << c.why;
    EXPECT_EQ(utf8(toLower(c.in)), utf8(c.lower)) << c.why;
  }
}

TEST(SearchText, ComposesTypedMarks) {
  // A phone keyboard may send the vowel and its marks one by one, in either mark order.
  EXPECT_EQ(utf8(composeVietnamese(u"Ha\u0300 No\u0302\u0323i")), utf8(u"Hà Nội"));
  // Dot below before circumflex must give the same letter as the other order.
  EXPECT_EQ(utf8(composeVietnamese(u"No\u0323\u0302i")), utf8(u"Nội"));
  // Needs two joins, a with the circumflex to â and then â with the acute to ấ.
  EXPECT_EQ(utf8(composeVietnamese(u"a\u0302\u0301")), utf8(u"ấ"));
  EXPECT_EQ(utf8(composeVietnamese(u"\u00E2\u0301")), utf8(u"ấ")) << "precomposed base + mark";
  EXPECT_EQ(utf8(composeVietnamese(u"u\u031Bo\u031B")), utf8(u"ươ"));
  // Nothing to join: left as typed.
  EXPECT_EQ(utf8(composeVietnamese(u"n\u0303 \u0301x")), utf8(u"n\u0303 \u0301x"));
  // The whole run stays as typed; joining just the first mark and leaving the rest would fail
  // here.
  EXPECT_EQ(utf8(composeVietnamese(u"a\u0301\u0300\u0323")), utf8(u"a\u0301\u0300\u0323"))
      << "more marks than one letter carries";
}

class SearchableIndexTest : public ::testing::Test {
 protected:
  // The order of the entries matters, because the expected lists below follow it.
  SearchableIndex index{{
      makeEntry(u"01", u"Thành phố Hà Nội"),
      makeEntry(u"02", u"Tỉnh Hà Giang"),
      makeEntry(u"04", u"Tỉnh Cao Bằng"),
      makeEntry(u"48", u"Thành phố Đà Nẵng"),
      makeEntry(u"51", u"Huyện đảo Lý Sơn"),
      makeEntry(u"56", u"Tỉnh Khánh Hòa"),
      makeEntry(u"74", u"Ti\u0309nh Bi\u0300nh Du\u031Bo\u031Bng"),  // stored decomposed
      makeEntry(u"79", u"Thành phố Hồ Chí Minh"),
      makeEntry(u"93", u"Tỉnh Hậu Giang"),
  }};

  // Turns the positions from match into codes without sorting, so a comparison checks the order of
  // the results as well as their content.
  std::vector<std::string> codes(std::u16string_view query) const {
    std::vector<std::string> out;
    for (const std::size_t i : index.match(query)) out.push_back(utf8(index.entries()[i].code));
    return out;
  }
};

// A query without marks is looked up in the folded names, one with marks has to agree with the
// name's own marks, and either may sit anywhere in the name. "Hà noi" fits neither form of "Hà
// Nội" and finds nothing.
TEST_F(SearchableIndexTest, MatchingRule) {
  using V = std::vector<std::string>;
  // Marks narrow a search: "ĐÀ" finds only 48, although "đảo" in 51 also folds to a word starting
  // with "da". The query "ha" finds 79 through "Thành", not through a word that starts with it.
  const struct {
    std::u16string query;
    V codes;
    const char* why;
  } cases[] = {
      {u"", {"01", "02", "04", "48", "51", "56", "74", "79", "93"}, "empty query shows all"},
      {u"ha noi", {"01"}, "typed without marks"},
      {u"HA NOI", {"01"}, "upper case"},
      {u"Hà Nội", {"01"}, "with exactly the name's marks"},
      {u"Ha\u0300 No\u0302\u0323i", {"01"}, "the same marks typed as combining characters"},
      {u"Hà noi", {}, "marks on some letters only"},
      {u"da nang", {"48"}, "đ folds to d"},
      {u"ĐÀ", {"48"}, "Đ in upper case with marks"},
      {u"huyen dao", {"51"}, "small đ folds to d"},
      {u"ha", {"01", "02", "48", "56", "79", "93"}, "a marked a after h, in given order"},
      {u"binh duong", {"74"}, "a name stored decomposed, found without marks"},
      {u"Bình Dương", {"74"}, "and with its marks precomposed"},
      {u"9", {"79", "93"}, "part of a code"},
      {u"48", {"48"}, "a whole code"},
      {u" ha noi", {"01"}, "not trimmed: the space before 'ha' is in the name"},
      {u"ha noi ", {}, "not trimmed: no name has a space after 'noi'"},
      {u"thanh pho ho chi minh va ca nuoc", {}, "longer than any name"},
  };
  for (const auto& c : cases) EXPECT_EQ(codes(c.query), c.codes) << c.why;
}

// Folding leaves capitals alone, so code that matches against noAccentName has to deal with case
// itself. The code is text and keeps its leading zeros.
TEST(EKycSearchableListModel, NoAccentNameIsTheFoldedName) {
  const EKycSearchableListModel e = makeEntry(u"00101", u"Phường Phúc Xá");
  EXPECT_EQ(utf8(e.noAccentName), "Phuong Phuc Xa");
  EXPECT_EQ(utf8(e.code), "00101");
}

}  // namespace
}  // namespace ekyc::search
