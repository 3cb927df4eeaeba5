#include "engine/render/gui/GUIcolorScheme.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "engine/core/EngineEvent.h"
#include "engine/core/Vek.h"
#include "engine/core/VekBase.h"
#include "engine/render/gui/GUIcolorSet.h"

GUIcolorScheme GUIcolors;

namespace {


// Every channel is computed in single precision and stored truncated toward
// zero, keeping the low 8 bits of the integer.
std::uint8_t channel(float value) {
    if (!std::isfinite(value))
        return 0;
    return std::uint8_t(static_cast<std::int64_t>(value) & 0xFF);
}

VColor scaledRgb(VColor c, float factor) {
    return VColor{channel(float(c.r) * factor), channel(float(c.g) * factor), channel(float(c.b) * factor), c.a};
}

VColor withAlpha(VColor c, float alpha) {
    c.a = channel(alpha);
    return c;
}

std::uint8_t mixChannel(std::uint8_t x, std::uint8_t y, float t) {
    return channel((float(y) - float(x)) * t + float(x));
}

VColor mix(VColor x, VColor y, float t) {
    return VColor{mixChannel(x.r, y.r, t), mixChannel(x.g, y.g, t), mixChannel(x.b, y.b, t), mixChannel(x.a, y.a, t)};
}

// Dark or faint bases cannot carry the coloured styles: they fall back to the
// pale style 2 (the bright style 3 stays).
std::int32_t effectiveMode(VColor base, std::int32_t mode, float f) {
    const float value = float(std::max({base.r, base.g, base.b})) / 255.0f;
    if ((double(value) < 0.2 || f < 0.25f) && mode <= 2)
        return 2;
    return mode;
}

void computeScheme(GUIcolorScheme& s, VColor B, std::int32_t mode, float f, bool forceWhite) {
    s.baseDark = scaledRgb(B, 0.6f);
    s.base = B;
    s.baseDarkFaded = withAlpha(s.baseDark, float(B.a) * f);
    const std::int32_t m = effectiveMode(B, mode, f);
    switch (m) {
    case 0: s.accent = scaledRgb(B, 0.75f); break;
    case 1: s.accent = B; break;
    case 2: s.accent = mix(s.baseDark, kWhite, 0.3f); break;
    case 3: s.accent = mix(s.baseDark, kWhite, 0.6f); break;
    default: break; // an unknown mode keeps the previous colour
    }
    s.panel = withAlpha(B, float(B.a) * f);
    switch (m) {
    case 0: s.content = scaledRgb(B, 0.25f); break;
    case 1: s.content = VColor{0, 128, 255, 255}; break;
    case 2: s.content = mix(B, kWhite, 0.4f); break;
    case 3: s.content = mix(B, kWhite, 0.7f); break;
    default: break;
    }
    if (forceWhite) {
        s.content = kWhite;
        s.accent = kWhite;
    }
    s.disabledPanel = VColor{64, 64, 64, std::max<std::uint8_t>(64, channel(255.0f * f))};
    s.disabledContent = VColor{0, 0, 0, channel(255.0f - 191.0f * f)};
    s.flashPanel = kWhite;
    s.flashContent = B;
    s.pale = mix(B, kWhite, 0.9f);
    if (m == 0 || m == 1)
        s.caption = s.captionAlt = B;
    else if (m == 2 || m == 3)
        s.caption = s.captionAlt = s.content;
}

// Holds the walk's place in the object list, so that a handler may delete
// any object (the next one included); an object itself, because nested walks
// take every node of the list for an object's node.
class BroadcastMarker : public VekBase {};

void broadcastColorsChanged() {
    if (vek == nullptr)
        return;
    std::lock_guard<std::recursive_mutex> lock(vek->objectListMutex);
    BasicLink& list = vek->objectList;
    // Objects made by a handler join the list behind the end marker and are
    // not told: they are built with the new colours already.
    BroadcastMarker end;
    BroadcastMarker marker;
    BasicLink* place = &marker.listNode;
    for (BasicLink* node = list.firstChild; node != nullptr && node != &end.listNode;) {
        list.unlinkChild(place);
        list.insertChildAfter(place, node);
        EngineEvent event;
        event.kind = GUIcolorScheme::kColorsChangedEvent;
        static_cast<ObjectListNode*>(node)->owner->onEvent(&event);
        node = place->next;
    }
}

} // namespace

VColor* GUIcolorScheme::slotByNumber(std::int32_t number) {
    switch (number) {
    case 0: return &baseDark;
    case 2: return &baseDarkFaded;
    case 4: return &accent;
    case 5: return &panel;
    case 6: return &content;
    case 7: return &disabledPanel;
    case 8: return &disabledContent;
    case 13: return &pale;
    case 14: return &caption;
    case 15: return &captionAlt;
    default: return nullptr;
    }
}

void setGUIcolors(const GUIcolorSet& record, bool forceWhite) {
    const float f = float(record.alphaStep) / 23.0f;
    computeScheme(GUIcolors, record.colors[0], record.styleMode, f, forceWhite);
    broadcastColorsChanged();
}
