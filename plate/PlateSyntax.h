#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Corrects a plate's country code and registration (code page 1250 bytes)
/// by what the plates of known countries may contain. Neither string changes
/// its length; impossible characters become "?".
void CheckPlateSyntax(std::string& strCode, std::string& strReg);

/// Makes the look-alikes of a registration read from a picture agree with
/// the group they stand in (groups[i] is the group of strReg[i], groups being
/// runs of characters between spaces, hyphens or emblems): in a group whose
/// other characters are all digits an "I" becomes "1" and an "O" becomes
/// "0"; in one whose other characters are all letters the reverse. A group
/// of two or more look-alikes only is read as digits. A group of mixed
/// characters or of one look-alike is left alone, and so is a registration
/// whose groups do not match it in length.
void MatchLookAlikesToGroups(std::string& strReg, const std::vector<int>& groups);

/// The characters the recogniser confuses across kinds: 0 and O, 1 and I.
bool IsLookAlike(char ch);
/// ch read as a digit (I as 1, O as 0) or as a letter (1 as I, 0 as O);
/// any other character as it is.
char LookAlikeAs(char ch, bool bDigit);
bool IsRegistrationDigit(char ch);
/// A to Z and the caron letters (code page 1250).
bool IsRegistrationLetter(char ch);

/// How many of the other characters of read[i]'s group (groups[i], one
/// group per character) are digits, letters or neither; those for which
/// pCountsForNoKind holds (the look-alikes unless told otherwise) not
/// counted.
struct GroupMakeUp {
    int nDigits = 0, nLetters = 0, nOthers = 0;
};
GroupMakeUp MakeUpOfGroup(const std::string& read, const std::vector<int>& groups, std::size_t i,
                          bool (*pCountsForNoKind)(char) = IsLookAlike);

/// The country codes the check accepts.
std::span<const std::string_view> CountryCodes();
