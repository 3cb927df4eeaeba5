#include "engine/render/RenderClasses.h"

#include "engine/render/Camera.h"
#include "engine/render/Context.h"
#include "engine/render/ContextBlender.h"
#include "engine/render/Quad.h"
#include "engine/render/Renderable.h"
#include "engine/render/Skin.h"
#include "engine/render/Texture.h"
#include "engine/render/VertexBuffer.h"

// Every record of this library is built here, before the registry is finalised, so
// numbering never depends on which class a run happens to use first.
void registerRenderClasses() {
    Context::staticClassInfo();
    ContextBlender::staticClassInfo();
    Camera::staticClassInfo();
    VertexBuffer::staticClassInfo();
    Skin::staticClassInfo();
    Quad::staticClassInfo();
    Renderable::staticClassInfo();
    Texture::staticClassInfo();
}
