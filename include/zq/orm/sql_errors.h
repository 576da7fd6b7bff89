#pragma once

#include <orm/export.h>
#include <util/errors.h>
#include <util/string_type.h>

namespace Zq {

/// Root of the errors of database access. The drivers raise it with the database's own text.
class ZQORM_API DBError : public RunTimeError {
public:
    explicit DBError(const String &message) : RunTimeError(message) {}
};

/// A query that had to yield exactly one row did not.
class ZQORM_API NoDataFound : public DBError {
public:
    explicit NoDataFound(const String &details = String())
        : DBError("Data wasn't found, details: " + details)
    {}
};

/// A statement cannot be built or run.
class ZQORM_API BadSQLOperation : public DBError {
public:
    explicit BadSQLOperation(const String &message) : DBError(message) {}
};

/// A write was asked of a read-only engine.
class ZQORM_API BadOperationInMode : public DBError {
public:
    explicit BadOperationInMode(const String &message) : DBError(message) {}
};

/// A dialect is unknown, or lacks what was asked of it.
class ZQORM_API SqlDialectError : public DBError {
public:
    explicit SqlDialectError(const String &message) : DBError(message) {}
};

class ZQORM_API SqlDriverError : public DBError {
public:
    explicit SqlDriverError(const String &message) : DBError(message) {}
};

class ZQORM_API PoolError : public DBError {
public:
    explicit PoolError(const String &message) : DBError(message) {}
};

} // namespace Zq
