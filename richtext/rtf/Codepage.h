#pragma once
// Code pages as RTF names them (\ansi, \mac, \pc, \pca, \ansicpgN, \cpgN,
// \fcharsetN): Windows, DOS and Mac pages. Single-byte pages decode through a
// 256-entry table built once (Windows-1252 from the store's conversion); the
// double-byte East Asian pages, Windows and Mac, go through ICU.

#include <QByteArray>
#include <QString>

namespace vantor::richtext::rtf {

// The code page a font's \fcharset implies; 0 when it implies none.
int codepageForCharset(int charset);

class Codepage {
public:
    explicit Codepage(int number);

    int number() const { return number_; }
    bool singleByte() const { return table_ != nullptr; }
    // Single-byte pages only.
    char16_t at(unsigned char byte) const { return table_[byte]; }
    void appendDecoded(QString& out, const char* bytes, qsizetype length) const;

private:
    int number_;
    const char16_t* table_ = nullptr;
};

}  // namespace vantor::richtext::rtf
