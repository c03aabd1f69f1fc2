// A reference to a callable for a visitor parameter: a walk takes any lambda
// or function of the right signature, typed at the call, while the walk keeps
// one body that is no template. It refers, it does not own: the callable must
// outlive the call it is passed to. Empty when default-constructed.
#pragma once

#include <type_traits>

namespace setup {

template <class Signature>
class CallableRef;

template <class Result, class... Args>
class CallableRef<Result(Args...)> {
public:
    CallableRef() = default;
    template <class Callable>
        requires(!std::is_same_v<std::remove_cvref_t<Callable>, CallableRef> &&
                 std::is_invocable_r_v<Result, Callable&, Args...>)
    CallableRef(Callable&& callable)  // NOLINT: converts, as a visitor argument should
        : object_(const_cast<void*>(static_cast<const void*>(&callable))),
          call_([](void* object, Args... args) -> Result {
              return (*static_cast<std::remove_reference_t<Callable>*>(object))(
                  static_cast<Args&&>(args)...);
          }) {}

    explicit operator bool() const { return call_ != nullptr; }
    Result operator()(Args... args) const { return call_(object_, static_cast<Args&&>(args)...); }

private:
    void* object_ = nullptr;
    Result (*call_)(void*, Args...) = nullptr;
};

}  // namespace setup
