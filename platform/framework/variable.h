// Typed variables: the values held by data nodes and by a state machine's
// named data. Var<T> holds one T; the game's record wrappers derive from
// Var<Record> and are held by shared pointer, so whoever keeps one sees later
// changes made in place.
//
//   node.SetData<Framework::VarInt64>(0);
//   if (auto* v = node.GetData<Framework::VarInt64>()) total += v->Value();
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace Framework {

class Variable {
public:
    virtual ~Variable() = default;
    // The type of the held value.
    virtual const std::type_info& ValueType() const = 0;
    // The value as text, for logs and developer panels.
    virtual std::string ToString() const = 0;
};

template <typename T>
class Var : public Variable {
public:
    using ValueType_t = T;

    Var() = default;
    explicit Var(T value) : value_(std::move(value)) {}

    T& Value() { return value_; }
    const T& Value() const { return value_; }
    void SetValue(T value) { value_ = std::move(value); }

    const std::type_info& ValueType() const override { return typeid(T); }
    std::string ToString() const override {
        if constexpr (fmt::is_formattable<T>::value)
            return fmt::format("{}", value_);
        else
            return fmt::format("[{}]", typeid(T).name());
    }

private:
    T value_{};
};

using VarBoolean = Var<bool>;
using VarSByte = Var<std::int8_t>;
using VarInt16 = Var<std::int16_t>;
using VarInt32 = Var<std::int32_t>;
using VarInt64 = Var<std::int64_t>;
using VarSingle = Var<float>;
using VarDouble = Var<double>;
using VarString = Var<std::string>;
using VarSByteList = Var<std::vector<std::int8_t>>;  // a list of signed bytes

template <typename V>
concept VariableType = std::is_base_of_v<Variable, V> && requires { typename V::ValueType_t; };

}  // namespace Framework
