/*
 * Converts text and numbers to and from the registry's raw stored form. Text goes out as UTF-16
 * little-endian through Utf16Bytes. StringValue adds a two-byte NUL, and TextValue chooses REG_SZ
 * or REG_EXPAND_SZ by LooksExpandable. FromUtf16Bytes reverses the encoding, and StringData,
 * DwordData and ComparableText read stored values back. DWORD bytes are little-endian in both
 * directions.
 */
#include "system/registry_value.h"

namespace zev {

bool LooksExpandable(std::wstring_view text) {
    const std::size_t first = text.find(L'%');
    // Needs two "%" signs anywhere in order: "%TEMP%" and "%%" count, "50%" does not.
    return first != std::wstring_view::npos && text.find(L'%', first + 1) != std::wstring_view::npos;
}

std::vector<std::uint8_t> Utf16Bytes(std::wstring_view text) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(text.size() * 2);
    const auto unit = [&bytes](std::uint32_t u) {
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((u >> 8) & 0xFF));
    };
    for (const wchar_t c : text) {
        const auto code = static_cast<std::uint32_t>(c);
        // Where wchar_t holds whole code points (the native build), the ones above the basic plane
        // become surrogate pairs, as Windows stores them.
        if (code > 0xFFFF) {
            // For example, U+1F600 gives 0xF600 after subtracting 0x10000, which splits into
            // 0xD83D and 0xDE00.
            unit(0xD800 + ((code - 0x10000) >> 10));
            unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            // Where wchar_t is two bytes, surrogates already in the text go out unchanged.
            unit(code);
        }
    }
    return bytes;
}

std::wstring FromUtf16Bytes(const std::uint8_t* bytes, std::size_t size) {
    std::wstring text;
    text.reserve(size / 2);
    // A trailing odd byte is dropped by the i + 1 < size bound.
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        std::uint32_t code = bytes[i] | (static_cast<std::uint32_t>(bytes[i + 1]) << 8);
        if constexpr (sizeof(wchar_t) > 2) {
            // A high surrogate is joined with a following low one: D83D DE00 gives 0x10000 + (0x3D
            // << 10) + 0x200 = 0x1F600. An unpaired surrogate stays as it is.
            if (code >= 0xD800 && code < 0xDC00 && i + 3 < size) {
                const std::uint32_t low = bytes[i + 2] | (static_cast<std::uint32_t>(bytes[i + 3]) << 8);
                if (low >= 0xDC00 && low < 0xE000) {
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    i += 2;
                }
            }
        }
        text.push_back(static_cast<wchar_t>(code));
    }
    return text;
}

StoredValue StringValue(std::uint32_t type, std::wstring_view text) {
    StoredValue value;
    value.type = type;
    value.data = Utf16Bytes(text);
    // The terminator is two zero bytes, so "A" is stored as 41 00 00 00.
    value.data.push_back(0);
    value.data.push_back(0);
    return value;
}

StoredValue TextValue(std::wstring_view text) {
    return StringValue(LooksExpandable(text) ? regtype::ExpandString : regtype::String, text);
}

StoredValue DwordValue(std::uint32_t number) {
    StoredValue value;
    value.type = regtype::Dword;
    for (int shift = 0; shift < 32; shift += 8)
        value.data.push_back(static_cast<std::uint8_t>((number >> shift) & 0xFF));
    return value;
}

std::optional<std::wstring> StringData(const StoredValue& value) {
    if (value.type != regtype::String && value.type != regtype::ExpandString)
        return std::nullopt;
    std::wstring text = FromUtf16Bytes(value.data.data(), value.data.size());
    // Cuts at the first NUL, dropping the terminator and anything after it.
    if (const std::size_t nul = text.find(L'\0'); nul != std::wstring::npos)
        text.resize(nul);
    return text;
}

std::optional<std::uint32_t> DwordData(const StoredValue& value) {
    if (value.type != regtype::Dword || value.data.size() != 4)
        return std::nullopt;
    // For example, bytes 01 00 00 80 give 0x80000001.
    return value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
           (static_cast<std::uint32_t>(value.data[3]) << 24);
}

std::wstring ComparableText(const StoredValue& value) {
    switch (value.type) {
    case regtype::String:
    case regtype::ExpandString:
    case regtype::MultiString: {
        std::wstring text = FromUtf16Bytes(value.data.data(), value.data.size());
        // With no NUL, npos keeps the whole text.
        return text.substr(0, text.find(L'\0'));
    }
    case regtype::Dword:
    case regtype::Qword: {
        const std::size_t size = value.type == regtype::Dword ? 4 : 8;
        if (value.data.size() < size)
            return {};
        unsigned long long number = 0;
        // Reads from the last byte down, so bytes FF FF FF FF of a DWORD give "4294967295". Bytes
        // beyond 4 or 8 are ignored.
        for (std::size_t i = size; i-- > 0;)
            number = (number << 8) | value.data[i];
        return std::to_wstring(number);
    }
    default:
        return {};
    }
}

std::wstring SignedDecimal(std::uint32_t number) {
    // 0xFFFFFFFF gives "-1" and 0x7FFFFFFF gives "2147483647".
    return std::to_wstring(static_cast<std::int32_t>(number));
}

} // namespace zev
