#pragma once

namespace talvo {

// The component base of the window's non-visual parts: a component knows the component that
// owns it.
class TComponent {
public:
    explicit TComponent(TComponent* owner) : owner_(owner) {}
    virtual ~TComponent() = default;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }

private:
    TComponent* owner_;
};

}  // namespace talvo
