#pragma once

#include <util/string_type.h>

#include <sql.h>
#include <sqlext.h>

#include <memory>

/// A thin layer over the narrow-character ODBC 3 calls. It reports failure by result, and leaves
/// the reason to last_error().
namespace zqodbc {

using Zq::String;

template <SQLSMALLINT Type>
struct free_handle {
    void operator()(SQLHANDLE handle) const noexcept { SQLFreeHandle(Type, handle); }
};

template <SQLSMALLINT Type>
using owned_handle = std::unique_ptr<void, free_handle<Type>>;

/// Null on failure.
template <SQLSMALLINT Type>
owned_handle<Type> allocate(SQLHANDLE parent)
{
    SQLHANDLE handle = SQL_NULL_HANDLE;
    const bool allocated = SQL_SUCCEEDED(SQLAllocHandle(Type, parent, &handle));
    return owned_handle<Type>(allocated ? handle : nullptr);
}

/// ODBC declares the texts that it only reads without const.
inline SQLCHAR *input_text(const String &text)
{
    return reinterpret_cast<SQLCHAR *>(const_cast<char *>(text.c_str()));
}

/// The first diagnostic of the last call on a handle.
struct diagnostic {
    bool found = false;
    String state = "UNKNOWN";
    String message = "Can't get error message";
    SQLINTEGER native_code = 0; ///< Meaningless unless found.
    /// The driver has found the connection lost, which some report without a diagnostic.
    bool connection_dead = false;

    /// "SQLSTATE:message".
    String text() const { return state + ':' + message; }
    /// Whether the failure was that the connection is gone.
    bool connection_lost() const;
};

diagnostic get_diag(SQLSMALLINT type, SQLHANDLE handle);

} // namespace zqodbc
