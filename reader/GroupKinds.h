#pragma once

// A registration's groups (the runs of characters between spaces, hyphens
// and emblems) are of one kind on most plates: all letters or all digits.
// A character the network read as the other kind is read again as the
// likeliest of its group's kind, from the network's outputs for it.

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
