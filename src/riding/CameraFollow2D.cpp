/*
 * Copies the target's x and y to the camera at each update and leaves z alone, doing nothing while
 * either object is missing.
 */
#include "riding/CameraFollow2D.h"

#include "platform/scene/Registry.h"

void CameraFollow2D::start() { cam = &gameObject(); }

void CameraFollow2D::update() {
    vt::GameObject* t = target.get();
    vt::GameObject* c = cam.get();
    if (!t || !c) return;
    vt::Vec3 p = t->transform().position();
    vt::Transform& ct = c->transform();
    ct.setPosition({p.x, p.y, ct.position().z});
}

VT_COMPONENT(CameraFollow2D) {
    t.field("target", &CameraFollow2D::target);
    t.field("cam", &CameraFollow2D::cam);
}
