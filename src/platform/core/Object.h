#pragma once
// Identity and lifetime shared by scene objects and components. A Ref<T> is a weak reference: it
// reads as empty once its object is destroyed, so fields that outlive a scene load (class-wide
// `instance` fields, the last checkpoint) never dangle.
#include <cstdint>
#include <memory>

namespace vt {

struct Life {
    bool alive = true;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Creation number, unique for the process; gives a deterministic order wherever one is needed.
    std::uint64_t id() const { return id_; }
    const std::shared_ptr<Life>& life() const { return life_; }
    // Destroy() was called and the object goes away at the end of the frame (or when its delay ends).
    bool destroyRequested() const { return destroyRequested_; }

private:
    friend class World;
    std::shared_ptr<Life> life_;
    std::uint64_t id_;
    bool destroyRequested_ = false;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : life_(p ? p->life() : nullptr), ptr_(p) {}
    template <class U>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* o) const { return get() == o; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    void reset() {
        life_.reset();
        ptr_ = nullptr;
    }

private:
    std::shared_ptr<Life> life_;
    T* ptr_ = nullptr;
};

}  // namespace vt
