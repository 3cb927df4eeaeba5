#include "engine/core/ArabicShaping.h"

#include <unordered_map>

#include "engine/core/ArabicShapingTables.h"

namespace {

using JoiningMap = std::unordered_map<char32_t, std::uint8_t>;

JoiningMap buildJoiningMap() {
    JoiningMap map;
    map.reserve(kArabicJoiningTableSize);
    for (const ArabicJoiningEntry& entry : kArabicJoiningTable)
        map.emplace(entry.codePoint, entry.joiningType);
    return map;
}

// Built on first use; the namespace-scope reference below forces that to happen
// during static initialisation, so lookups at run time are plain map accesses.
const JoiningMap& joiningMap() {
    static const JoiningMap map = buildJoiningMap();
    return map;
}

[[maybe_unused]] const JoiningMap& gJoiningMapAtStart = joiningMap();

bool joinsOnLeft(std::uint8_t type) { return type == kJoiningL || type == kJoiningD; }
bool joinsOnRight(std::uint8_t type) { return type == kJoiningR || type == kJoiningD; }

// Whether a form-table row fits the letter at position i of the unshaped text.
bool rowApplies(const VString& source, std::size_t i, std::uint8_t form) {
    const char32_t prev = i == 0 ? 0 : source[i - 1];
    const char32_t next = i + 1 == source.size() ? 0 : source[i + 1];
    const std::uint8_t cur = arabicJoiningType(source[i]);
    const bool joinsPrevious = joinsOnLeft(arabicJoiningType(prev)) && joinsOnRight(cur);
    const bool joinsNext = joinsOnLeft(cur) && joinsOnRight(arabicJoiningType(next));
    switch (form) {
    case kFormInitial: return !joinsPrevious && joinsNext;
    case kFormMedial: return joinsPrevious && joinsNext;
    case kFormFinal: return joinsPrevious && !joinsNext;
    case kFormIsolated: return !joinsPrevious && !joinsNext;
    default: return false;
    }
}

} // namespace

std::uint8_t arabicJoiningType(char32_t codePoint) {
    const JoiningMap& map = joiningMap();
    const auto found = map.find(codePoint);
    return found == map.end() ? std::uint8_t(kJoiningU) : found->second;
}

VString shapeArabic(const VString& text) {
    // Neighbours are always read from the unshaped copy, so the order in which
    // rows are applied cannot change the result.
    const VString source = text;
    VString result = text;
    for (const ArabicFormRow& row : kArabicFormTable) {
        for (std::size_t i = result.find(row.letter); i != VString::npos; i = result.find(row.letter, i + 1)) {
            if (rowApplies(source, i, row.form))
                result[i] = row.presentationForm;
        }
    }
    return result;
}
