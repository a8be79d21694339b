#pragma once

#include <string>
#include <vector>

/// One entry of a directory listing.
struct DirEntry {
    std::string strName;  ///< the entry's name alone
    std::string strPath;  ///< directory, separator and name
    bool bDirectory = false;
};

/// Entries of strDirectory whose names match strPattern: "*.*" matches every
/// name, "*.ext" every name ending in ".ext" with letter case ignored ('*'
/// and '?' work as wildcards anywhere). "." and ".." are never listed;
/// directories that match are listed and marked. Sorted by NaturalLess of
/// their names. Empty when the directory cannot be listed.
std::vector<DirEntry> ListDirectory(const std::string& strDirectory, const std::string& strPattern);

/// The directory holding a chosen file: the path up to its last separator
/// ("/" for a file in the root, empty for a path without a separator).
std::string DirectoryOfPath(const std::string& strPath);

/// The last component of a path (the whole path when it has no separator).
std::string LastPathComponent(const std::string& strPath);

/// A file name without the part from its last "." on (a.b.bmp gives a.b).
std::string TitleOfName(const std::string& strName);

/// Less-than of natural name order: runs of digits compare by value, other
/// bytes one by one with ASCII letter case ignored; names that are equal so
/// (x1, X01) fall back to plain byte order, so distinct names never tie.
bool NaturalLess(const std::string& a, const std::string& b);
