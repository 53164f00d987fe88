// Root interface, GUIDs, intrusive reference counting and support tests shared by the whole program.
//
// Every IKLR_* interface derives from IInterface "public virtual"; implementation classes derive
// from their interfaces "public virtual" too, so one object has exactly one IInterface.
// Counted objects (TInterfacedObject) free themselves when the last IPtr lets go; uncounted objects
// (TNonCountedObject) answer -1 and belong to whoever owns them.
#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

#include <QtCore/QString>

#define KLR_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))

struct TGUID {
    uint32_t D1 = 0;
    uint16_t D2 = 0;
    uint16_t D3 = 0;
    uint8_t D4[8] = {0, 0, 0, 0, 0, 0, 0, 0};

    constexpr bool operator==(const TGUID& o) const {
        if (D1 != o.D1 || D2 != o.D2 || D3 != o.D3) return false;
        for (int i = 0; i < 8; ++i)
            if (D4[i] != o.D4[i]) return false;
        return true;
    }
    constexpr bool IsNull() const { return *this == TGUID{}; }
    QString ToString() const;  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
    static TGUID FromString(const QString& s, bool* ok = nullptr);
};

namespace klr_detail {
constexpr uint32_t HexDigit(char c) {
    return (c >= '0' && c <= '9') ? uint32_t(c - '0')
         : (c >= 'a' && c <= 'f') ? uint32_t(c - 'a' + 10)
         : (c >= 'A' && c <= 'F') ? uint32_t(c - 'A' + 10)
         : throw "bad hex digit in GUID";
}
constexpr uint32_t Hex(const char* s, int pos, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 4) | HexDigit(s[pos + i]);
    return v;
}
}  // namespace klr_detail

// Compile-time GUID from "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
constexpr TGUID KLR_GUID(const char (&s)[39]) {
    using klr_detail::Hex;
    TGUID g;
    g.D1 = Hex(s, 1, 8);
    g.D2 = uint16_t(Hex(s, 10, 4));
    g.D3 = uint16_t(Hex(s, 15, 4));
    g.D4[0] = uint8_t(Hex(s, 20, 2));
    g.D4[1] = uint8_t(Hex(s, 22, 2));
    for (int i = 0; i < 6; ++i) g.D4[2 + i] = uint8_t(Hex(s, 25 + 2 * i, 2));
    return g;
}

class IInterface {
public:
    static constexpr TGUID IID = KLR_GUID("{00000000-0000-0000-C000-000000000046}");

    virtual ~IInterface() = default;
    virtual int _AddRef() = 0;
    virtual int _Release() = 0;

    // Support-test hook: answers the object that implements `iid` for this one. The default is
    // the object itself (the test then goes on with dynamic_cast); an object can answer a
    // delegate, or nullptr to refuse every interface.
    virtual IInterface* QueryInterfaceObject(const TGUID& iid) { return this; }
};

// Support test: the object's `I`, or nullptr. `I` must have a static IID.
template <class I>
I* Supports(IInterface* obj) {
    if (!obj) return nullptr;
    IInterface* target = obj->QueryInterfaceObject(I::IID);
    return target ? dynamic_cast<I*>(target) : nullptr;
}
template <class I>
bool Supports(IInterface* obj, I*& out) {
    out = Supports<I>(obj);
    return out != nullptr;
}

// Objects that are not reference counted: owned by a list or by whoever created them.
class TNonCountedObject : public virtual IInterface {
public:
    int _AddRef() override { return -1; }
    int _Release() override { return -1; }
};

// Reference-counted objects: hold them in an IPtr from their creation.
class TInterfacedObject : public virtual IInterface {
public:
    TInterfacedObject() = default;
    TInterfacedObject(const TInterfacedObject&) = delete;
    TInterfacedObject& operator=(const TInterfacedObject&) = delete;
    int _AddRef() override { return ++m_refCount; }
    int _Release() override {
        int r = --m_refCount;
        if (r == 0) delete this;
        return r;
    }
    int RefCount() const { return m_refCount.load(); }

private:
    std::atomic<int> m_refCount{0};
};

// Intrusive counted pointer. For uncounted objects it is a plain pointer (their _AddRef answers -1).
template <class T>
class IPtr {
public:
    IPtr() = default;
    IPtr(std::nullptr_t) {}
    IPtr(T* p) : m_p(p) { if (m_p) m_p->_AddRef(); }
    IPtr(const IPtr& o) : m_p(o.m_p) { if (m_p) m_p->_AddRef(); }
    IPtr(IPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <class U>
    IPtr(const IPtr<U>& o) : m_p(o.get()) { if (m_p) m_p->_AddRef(); }
    ~IPtr() { reset(); }

    IPtr& operator=(const IPtr& o) { IPtr(o).swap(*this); return *this; }
    IPtr& operator=(IPtr&& o) noexcept { IPtr(std::move(o)).swap(*this); return *this; }
    IPtr& operator=(T* p) { IPtr(p).swap(*this); return *this; }
    IPtr& operator=(std::nullptr_t) { reset(); return *this; }

    void reset() {
        if (T* p = std::exchange(m_p, nullptr)) p->_Release();
    }
    // Lets go of the object without a word to it (its count stays): for entries of uncounted
    // objects that may be freed already
    T* detach() noexcept { return std::exchange(m_p, nullptr); }
    void swap(IPtr& o) noexcept { std::swap(m_p, o.m_p); }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator==(const IPtr& o) const { return m_p == o.m_p; }
    bool operator==(const T* p) const { return m_p == p; }

    // Support test on a counted pointer
    template <class I>
    IPtr<I> As() const { return IPtr<I>(Supports<I>(m_p)); }

private:
    T* m_p = nullptr;
};
