/*
 * Builds a fixed-size framed panel and passes drawing and transforms on to its children, itself
 * first so that a child's matrix starts from the box's current one.
 */
#include "engine/render/gui/MenuBox.h"

MenuBox::MenuBox(std::int32_t border, std::int32_t w, std::int32_t h) {
    width = w;
    height = h;
    borderSize = border;
    pickable = 1;
    selectable = 0;
    panelType = 0;
    borderStyle = 1;
    rebuildSkin();
}

void MenuBox::draw() {
    Renderable::draw();
    VekBase::draw();
}

void MenuBox::updateTransform() {
    Renderable::updateTransform();
    for (ChildIterator it(this, 0); it.next();) {
        if (auto* child = dynamic_cast<Renderable*>(it.current)) {
            child->parentMatrix = worldMatrix;
            child->updateTransform();
        }
    }
}
