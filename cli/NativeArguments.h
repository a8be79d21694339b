#pragma once

#include <string>

#include <QString>
#include <QStringList>

// File names are bytes. Qt decodes arguments as UTF-8 and turns every byte
// that is not UTF-8 into U+FFFD, so such a name could no longer be opened.
// These two convert losslessly instead: a byte that is not part of valid
// UTF-8 becomes a lone low surrogate U+DC80..U+DCFF (no UTF-8 text decodes to
// one) and turns back into the same byte.

/// The arguments of main as QStrings that NativeBytes turns back into argv's bytes.
QStringList DecodeArguments(int argc, char** argv);

/// The bytes of an argument decoded by DecodeArguments.
std::string NativeBytes(const QString& s);
