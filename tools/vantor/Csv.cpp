#include "tools/vantor/Csv.h"

#include "store/Windows1252.h"

namespace vantor::tools {

std::string windows1252ToUtf8(std::string_view bytes) {
    return store::windows1252ToUtf8(bytes);
}

std::optional<std::string> utf8ToWindows1252(std::string_view utf8) {
    return store::utf8ToWindows1252(utf8);
}

std::string csvField(std::string_view utf8) {
    if (utf8.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(utf8);
    std::string quoted = "\"";
    for (char c : utf8) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string csvRow(const std::vector<std::string>& fieldsUtf8) {
    std::string row;
    for (std::size_t i = 0; i < fieldsUtf8.size(); ++i) {
        if (i > 0)
            row += ',';
        row += csvField(fieldsUtf8[i]);
    }
    return row + "\r\n";
}

std::size_t displayWidth(std::string_view utf8) {
    std::size_t width = 0;
    for (char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++width;
    }
    return width;
}

}  // namespace vantor::tools
