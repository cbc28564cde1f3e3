/*
 * Numbers objects from 1 upward and marks their shared Life dead on destruction.
 */
#include "platform/core/Object.h"

namespace vt {

namespace {
std::uint64_t nextId = 1;
}

Object::Object() : life_(std::make_shared<Life>()), id_(nextId++) {}

Object::~Object() { life_->alive = false; }

}  // namespace vt
