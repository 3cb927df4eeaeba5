/*
 * Turns the row's number into a text from one of two sources, chosen at construction. Stepping,
 * limits and the refresh on every update come from the number row; only the label is made here.
 */
#include "game/menu/MenuEnum.h"

#include <algorithm>

#include "engine/core/FatalError.h"
#include "engine/core/Format.h"
#include "engine/core/Vek.h"
#include "engine/text/TextTable.h"

MenuEnum::MenuEnum(float x, float y, float z, std::int32_t* value, std::int32_t minimum, std::int32_t maximum,
                   std::int32_t stepSize, float cells, std::uint32_t keyBase, const std::vector<VString>* labels)
    : MenuEnumNumber(x, y, z, value, minimum, maximum, stepSize, cells), textKeyBase(keyBase),
      pLabels(keyBase != 0 ? nullptr : labels) {}

MenuEnum::~MenuEnum() = default;

void MenuEnum::refreshLabel() {
    const std::int32_t v = *piValue;
    if (textKeyBase != 0) {
        // A value from a file may lie outside the range; its key might not
        // exist.
        const std::int32_t shown = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
        // With base 100 and range 0..3, a stored 7 shows key 103, while *piValue itself stays 7.
        showText(vek->textTable->text(std::int32_t(textKeyBase) + shown));
        return;
    }
    // A missing list counts as empty, so without a key base every value then fails the check
    // below.
    const auto available = pLabels != nullptr ? std::int32_t(pLabels->size()) : 0;
    if (v < 0 || v >= available)
        errorFailed(format(U"asked for ^, only ^ available", v, available), U"???", U"MenuEnum", 33,
                    kErrorTemplate);
    showText((*pLabels)[std::size_t(v)]);
}
