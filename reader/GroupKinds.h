#pragma once

// A registration's groups (the runs of characters between spaces, hyphens
// and emblems) are of one kind on most plates: all letters or all digits;
// and many countries give each place of a registration its kind. A
// character the network read as the other kind is read again as the
// likeliest of its group's or its place's kind, from the network's outputs
// for it.

#include <string>
#include <vector>

/// For each character of strReg (code page 1250) whose group (groups, one
/// per character) is otherwise of one kind, letters or digits, with at
/// least two characters of that kind: when it is
/// of the other kind and outputs (the network's outputs for it, one per
/// class) give a class of the group's kind at least fFloor of the winner's
/// output, that class replaces it. The look-alikes 0, O, 1 and I count for
/// no kind; they are left to the look-alike rule. strReg unchanged when
/// groups or outputs do not match it in length.
void MatchKindsToGroups(std::string& strReg, const std::vector<int>& groups,
                        const std::vector<std::vector<float>>& outputs, float fFloor = 0.02f);

/// Plate faces draw 0 and 8 narrow and square-shouldered, as D and B: a D
/// or B inside a group (groups, one per character; not at its ends) whose
/// other characters are two or more digits, and no letters, is read as 0
/// or 8, however sure the network is of the letter. The look-alikes 0, O,
/// 1 and I, and other Ds and Bs, count for no kind. strReg unchanged when
/// groups does not match it in length.
void MatchDigitTwinsToGroups(std::string& strReg, const std::vector<int>& groups);

/// Where strCode is a country whose registrations of strReg's length have
/// one form (Finland's ABC-123, Spain's 1234 BCD and a few more) and
/// strReg fits it in all places but one at most (the look-alikes 0, O, 1
/// and I fit either kind): the look-alikes are read as the kind of their
/// place, and a character of the other kind as the likeliest of its
/// place's kind when outputs give it at least fFloor of the winner's output;
/// not where the character's group (groups, one per character) holds two or
/// more others of one kind, the other. strReg unchanged otherwise, or when
/// groups or outputs do not match it in length.
void MatchKindsToCountry(const std::string& strCode, std::string& strReg, const std::vector<int>& groups,
                         const std::vector<std::vector<float>>& outputs, float fFloor = 0.02f);
