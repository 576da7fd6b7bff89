#pragma once

/// Priorities for `[[gnu::init_priority]]` on the library's process-wide holders. They are
/// constructed in this order before any ordinary static object, and destroyed in reverse after the
/// last one, so a program's own statics may use them throughout their life.
namespace Zq::InitOrder {

inline constexpr int domain_factory_holder = 201;
inline constexpr int schema_holder = 202;
inline constexpr int dialect_holder = 203;
inline constexpr int driver_holder = 204;

} // namespace Zq::InitOrder
