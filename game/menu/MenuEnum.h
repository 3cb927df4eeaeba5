#pragma once
// A number row whose value box shows a text for each value: the text of key
// textKeyBase + value, or, with textKeyBase 0, element value of a list.

#include <cstdint>
#include <vector>

#include "engine/core/VString.h"
#include "game/menu/MenuEnumNumber.h"

class MenuEnum : public MenuEnumNumber {
public:
    // Either textKeyBase is not zero, or pLabels names the list (which must
    // outlive the row and hold a text for every value the row can reach).
    MenuEnum(float x, float y, float z, std::int32_t* piValue, std::int32_t minValue, std::int32_t maxValue,
             std::int32_t step, float cellWidth, std::uint32_t textKeyBase,
             const std::vector<VString>* pLabels = nullptr);
    ~MenuEnum() override;

    // The value's text. A value outside the list is a fatal error; with a
    // text-key base, a value outside the row's range shows the text of the
    // nearest end, so the key stays one of the row's.
    void refreshLabel() override;

    std::uint32_t textKeyBase = 0;
    const std::vector<VString>* pLabels = nullptr; // not owned
};
