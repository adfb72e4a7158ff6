#include <gtest/gtest.h>

#include "core/number.h"

namespace zev {
namespace {

// A count kept as text: a whole decimal number and nothing else.
TEST(Numbers, DecimalText) {
    const struct {
        const wchar_t* text;
        std::optional<std::uint32_t> value;
    } cases[] = {
        {L"3", 3u},
        {L" 12 ", 12u},
        {L"0", 0u},
        {L"4294967295", 4294967295u},
        {L"4294967296", std::nullopt},
        {L"", std::nullopt},
        {L"  ", std::nullopt},
        {L"-1", std::nullopt},
        {L"3x", std::nullopt},
        {L"&H10", std::nullopt},
        {L"1.5", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDecimal(c.text), c.value) << c.text;
}

} // namespace
} // namespace zev
