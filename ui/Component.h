#pragma once

#include <memory>
#include <utility>
#include <vector>

namespace talvo {

// The component base of the window's non-visual parts: a component may own others, which
// live exactly as long as their owner.
class TComponent {
public:
    explicit TComponent(TComponent* owner) : owner_(owner) {}
    virtual ~TComponent() = default;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }

    template <typename T, typename... Args>
    T& CreateOwned(Args&&... args)
    {
        auto component = std::make_unique<T>(this, std::forward<Args>(args)...);
        T& created = *component;
        components_.push_back(std::move(component));
        return created;
    }

private:
    TComponent* owner_;
    std::vector<std::unique_ptr<TComponent>> components_;
};

}  // namespace talvo
