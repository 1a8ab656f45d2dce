// Vietnamese text for the pickers' search, without Qt: the diacritic fold, the composition of
// typed combining marks and the lower case that the matching rule compares in. Texts are UTF-16
// (every Vietnamese letter is one code unit), as Qt's strings are.
#pragma once

#include <string>
#include <string_view>

namespace ekyc::search {

// Each Vietnamese vowel with a tone or vowel mark becomes its plain letter in the same case,
// "đ"/"Đ" become "d"/"D"; marks typed as separate combining characters fold away as well, since
// a phone keyboard sends either form. Everything else stays.
std::u16string foldDiacritics(std::u16string_view text);

// A plain vowel followed by Vietnamese combining marks becomes the precomposed letter, so that
// decomposed and precomposed spellings of one name compare equal. Unknown sequences stay.
std::u16string composeVietnamese(std::u16string_view text);

// Lower case of ASCII, Latin-1, the Vietnamese letters and "Đ"; other characters stay.
std::u16string toLower(std::u16string_view text);

}  // namespace ekyc::search
