#include "engine/render/RenderClasses.h"

#include "engine/render/Camera.h"
#include "engine/render/Context.h"

void registerRenderClasses() {
    Context::staticClassInfo();
    Camera::staticClassInfo();
}
