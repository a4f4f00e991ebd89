#include "richtext/rtf/Codepage.h"

#include <QStringDecoder>
#include <array>
#include <map>
#include <memory>
#include <mutex>

#include "store/Windows1252.h"

namespace vantor::richtext::rtf {

namespace {

using Table = std::array<char16_t, 256>;

// The fallback when ICU lacks a page.
Table windows1252Table() {
    Table table{};
    for (int b = 0; b < 256; ++b)
        table[b] = store::windows1252ToUnicode(static_cast<unsigned char>(b));
    return table;
}

bool isDoubleByte(int number) {
    switch (number) {
        case 932:
        case 936:
        case 949:
        case 950:
        case 1361:
        case 10001:
        case 10002:
        case 10003:
        case 10008:
            return true;
        default:
            return false;
    }
}

bool isDos(int number) {
    return (number >= 437 && number <= 869) || number == 1046;
}

// ICU's converter for a code page. ICU lacks a few Mac pages; their letters
// sit where the ISO page of the same script has them, which is the closest
// reading available.
QByteArray icuName(int number) {
    switch (number) {
        case 932:
        case 10001:  // Mac Japanese: Shift_JIS with a few Mac symbols
            return "Shift_JIS";
        case 936:
            return "GBK";
        case 10008:
            return "GB2312";
        case 949:
            return "windows-949";
        case 10003:
            return "EUC-KR";
        case 950:
        case 10002:
            return "Big5";
        case 1361:
            return "johab";
        case 10000:
        case 10010:  // Mac Romanian, Croatian, Icelandic: Mac Roman but a few letters
        case 10079:
        case 10082:
            return "macintosh";
        case 10017:  // Mac Ukrainian
            return "x-mac-cyrillic";
        case 10004:
            return "ISO-8859-6";
        case 10005:
            return "ISO-8859-8";
        case 10021:
            return "TIS-620";
        case 874:
            return "windows-874";
        default:
            // Windows pages and ICU's aliases of the Mac ones (windows-10007, ...).
            return (isDos(number) ? "cp" : "windows-") + QByteArray::number(number);
    }
}

// Tables live for the program's life; a page is built on first use.
const char16_t* tableFor(int number) {
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<Table>> tables;
    std::lock_guard lock(mutex);
    auto found = tables.find(number);
    if (found != tables.end()) {
        return found->second->data();
    }
    auto table = std::make_unique<Table>(windows1252Table());
    if (number != 1252) {
        QStringDecoder decoder(icuName(number).constData());
        if (decoder.isValid()) {
            for (int b = 0; b < 256; ++b) {
                const char byte = char(b);
                const QString decoded = decoder.decode(QByteArrayView(&byte, 1));
                decoder.resetState();
                (*table)[b] = decoded.size() == 1 ? decoded.at(0).unicode() : u'\uFFFD';
            }
        }
    }
    return tables.emplace(number, std::move(table)).first->second->data();
}

}  // namespace

int codepageForCharset(int charset) {
    switch (charset) {
        case 0:
            return 1252;
        case 2:
            return 1252;  // Symbol: shown through the font, bytes kept
        case 77:
            return 10000;  // Mac Roman
        case 78:
            return 10001;  // Mac Japanese
        case 79:
            return 10003;  // Mac Korean
        case 80:
            return 10008;  // Mac Simplified Chinese
        case 81:
            return 10002;  // Mac Traditional Chinese
        case 83:
            return 10005;  // Mac Hebrew
        case 84:
            return 10004;  // Mac Arabic
        case 85:
            return 10006;  // Mac Greek
        case 86:
            return 10081;  // Mac Turkish
        case 87:
            return 10021;  // Mac Thai
        case 88:
            return 10029;  // Mac Central European
        case 89:
            return 10007;  // Mac Cyrillic
        case 128:
            return 932;
        case 129:
            return 949;
        case 130:
            return 1361;
        case 134:
            return 936;
        case 136:
            return 950;
        case 161:
            return 1253;
        case 162:
            return 1254;
        case 163:
            return 1258;
        case 177:
        case 181:
            return 1255;
        case 178:
        case 179:
        case 180:
            return 1256;
        case 186:
            return 1257;
        case 204:
            return 1251;
        case 222:
            return 874;
        case 238:
            return 1250;
        case 254:
            return 437;
        case 255:
            return 850;
        default:
            return 0;
    }
}

Codepage::Codepage(int number) : number_(number) {
    if (!isDoubleByte(number)) {
        table_ = tableFor(number);
    }
}

void Codepage::appendDecoded(QString& out, const char* bytes, qsizetype length) const {
    if (table_ != nullptr) {
        const qsizetype start = out.size();
        out.resize(start + length);
        QChar* dest = out.data() + start;
        for (qsizetype i = 0; i < length; ++i) {
            dest[i] = QChar(table_[static_cast<unsigned char>(bytes[i])]);
        }
        return;
    }
    QStringDecoder decoder(icuName(number_).constData());
    if (decoder.isValid()) {
        out += decoder.decode(QByteArrayView(bytes, length));
    } else {
        out += QString::fromLatin1(bytes, length);
    }
}

}  // namespace vantor::richtext::rtf
