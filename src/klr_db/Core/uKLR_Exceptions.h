// Exceptions of the whole program: a base with a settable message, the abstract-call error,
// and assertions that throw a catchable exception naming the unit.
#pragma once

#include <exception>

#include <QtCore/QByteArray>
#include <QtCore/QString>

class Exception : public std::exception {
public:
    Exception() = default;
    explicit Exception(const QString& message) : m_message(message) {}
    ~Exception() override = default;

    const QString& Message() const { return m_message; }
    void SetMessage(const QString& message) { m_message = message; m_utf8.clear(); }
    const char* what() const noexcept override;

    virtual Exception* Clone() const { return new Exception(*this); }
    [[noreturn]] virtual void Raise() const { throw *this; }

private:
    QString m_message;
    mutable QByteArray m_utf8;
};

#define KLR_EXCEPTION_CLASS(Name, Base)                                   \
    class Name : public Base {                                            \
    public:                                                               \
        using Base::Base;                                                 \
        Name() = default;                                                 \
        Exception* Clone() const override { return new Name(*this); }     \
        [[noreturn]] void Raise() const override { throw *this; }         \
    }

// An abstract operation that this library or module does not implement
KLR_EXCEPTION_CLASS(EAbstractError, Exception);
// A programming error found by an assertion
KLR_EXCEPTION_CLASS(EAssertionFailed, Exception);
// A value outside its range (list index and the like)
KLR_EXCEPTION_CLASS(EListError, Exception);
// A value that cannot be converted
KLR_EXCEPTION_CLASS(EConvertError, Exception);

[[noreturn]] void KLR_RaiseAbstract(const char* className, const char* method);
[[noreturn]] void KLR_AssertFailed(const char* unit, const char* condition, const QString& message);

#define KLR_ABSTRACT(Class, Method) KLR_RaiseAbstract(#Class, #Method)
// KLR_ASSERT(condition, "uUnitName", "message")
#define KLR_ASSERT(cond, unit, msg)                                \
    do {                                                           \
        if (!(cond)) KLR_AssertFailed(unit, #cond, QString(msg));  \
    } while (0)
