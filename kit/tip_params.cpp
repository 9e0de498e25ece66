/*
 * Builds the content of a tip from pooled objects and takes it apart again. Create marks the
 * params live, each Add appends one acquired line and returns the same params for chaining, and
 * Clear gives the lines back and drops both flags. A resource line keeps its amount in the field
 * that fits the overload used, with a kind that tells Amount which field to read.
 */
#include "kit/tip_params.h"

#include <cmath>
#include <limits>

namespace OrvelKit {

namespace {

// Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2. The range checks come before the
// cast because casting a double outside the 64-bit range is undefined; 1e19 gives the maximum.
std::int64_t Truncate(double value) {
    if (std::isnan(value)) return 0;
    constexpr double limit = 9.2233720368547748e18;  // 2^63
    // Equality counts as too large, since the biggest 64-bit integer is 2^63 - 1.
    if (value >= limit) return std::numeric_limits<std::int64_t>::max();
    if (value <= -limit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

}  // namespace

TipParams::Box* TipParams::Box::Create(int quality, int count) {
    Box* box = Engine::ReferencePool::Acquire<Box>();
    box->Quality = quality;
    box->Count = count;
    return box;
}

TipParams::Resource* TipParams::Resource::Create(ContentType type) {
    Resource* resource = Engine::ReferencePool::Acquire<Resource>();
    resource->Type = type;
    return resource;
}

void TipParams::Resource::Clear() {
    Type = ContentType::None;
    IntValue = 0;
    FloatValue = 0.0f;
    DoubleValue = 0.0;
    LongValue = 0.0;
    m_Kind = Kind::Long;
}

std::int64_t TipParams::Resource::Amount() const {
    switch (m_Kind) {
    case Kind::Int: return IntValue;
    case Kind::Float: return Truncate(FloatValue);
    case Kind::Double: return Truncate(DoubleValue);
    case Kind::Long: break;
    }
    return Truncate(LongValue);
}

TipParams* TipParams::Acquire() {
    TipParams* params = Engine::ReferencePool::Acquire<TipParams>();
    params->m_Live = true;
    params->m_Shown = false;
    return params;
}

TipParams* TipParams::Create(std::string term, std::vector<Framework::TermParameter> termParams) {
    TipParams* params = Acquire();
    params->Term = std::move(term);
    params->TermParams = std::move(termParams);
    return params;
}

TipParams* TipParams::Create() {
    return Acquire();
}

TipParams* TipParams::Add(int quality, int boxCount) {
    m_CachedParams.push_back(Box::Create(quality, boxCount));
    return this;
}

// Leaves the new line last in the list; the Add overloads rely on that when they cast back() to
// Resource and store the amount.
TipParams* TipParams::AddResource(ContentType type, Resource::Kind kind) {
    Resource* resource = Resource::Create(type);
    resource->m_Kind = kind;
    m_CachedParams.push_back(resource);
    return this;
}

TipParams* TipParams::Add(ContentType type, int value) {
    AddResource(type, Resource::Kind::Int);
    static_cast<Resource*>(m_CachedParams.back())->IntValue = value;
    return this;
}

TipParams* TipParams::Add(ContentType type, float value) {
    AddResource(type, Resource::Kind::Float);
    static_cast<Resource*>(m_CachedParams.back())->FloatValue = value;
    return this;
}

TipParams* TipParams::Add(ContentType type, double value) {
    AddResource(type, Resource::Kind::Double);
    static_cast<Resource*>(m_CachedParams.back())->DoubleValue = value;
    return this;
}

TipParams* TipParams::Add(ContentType type, std::int64_t value) {
    AddResource(type, Resource::Kind::Long);
    // A double holds whole numbers exactly up to 2^53, so 9007199254740993 is stored as
    // 9007199254740992.
    static_cast<Resource*>(m_CachedParams.back())->LongValue = static_cast<double>(value);
    return this;
}

void TipParams::Clear() {
    Term.clear();
    // Cleared too, so a params object reused with a term never shows the last user's values.
    TermParams.clear();
    // The list holds the pointers to the lines, so they are released before it is emptied.
    for (BaseParam* line : m_CachedParams) Engine::ReferencePool::Release(line);
    m_CachedParams.clear();
    m_Live = false;
    m_Shown = false;
}

}  // namespace OrvelKit
