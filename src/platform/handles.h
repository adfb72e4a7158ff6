/*
 * Holds move-only owners for Win32 handles, COM interfaces and a thread's COM initialization, and
 * each one releases what it holds in its destructor. UniqueResource takes a traits type that names
 * the handle type, the value meaning none and the call that closes it. That way one template
 * serves handles with different empty values and release calls. ComPtr releases through the
 * interface's own Release. Ownership moves only by move construction or assignment, which leave
 * the source empty.
 */
#pragma once

#include <windows.h>

#include <objbase.h>

#include <utility>

namespace zev::platform {

// Owner of a Win32 handle. Traits give the handle type, its "none" value and the call that releases it.
template <typename Traits>
class UniqueResource {
public:
    using T = typename Traits::Type;

    UniqueResource() = default;
    explicit UniqueResource(T value) : value_(value) {}
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;
    // The source is left holding the none value, so its destructor closes nothing.
    UniqueResource(UniqueResource&& other) noexcept : value_(std::exchange(other.value_, Traits::Invalid())) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept {
        if (this != &other)
            reset(std::exchange(other.value_, Traits::Invalid()));
        return *this;
    }
    ~UniqueResource() { reset(); }

    T get() const { return value_; }
    explicit operator bool() const { return value_ != Traits::Invalid(); }
    // For out-parameters: the old handle is closed first so the call can write a new one in place.
    T* put() {
        reset();
        return &value_;
    }
    // Hands the handle to the caller, who must then close it; the owner is left empty.
    T release() { return std::exchange(value_, Traits::Invalid()); }
    void reset(T value = Traits::Invalid()) {
        if (value_ != Traits::Invalid())
            Traits::Close(value_);
        value_ = value;
    }

private:
    T value_ = Traits::Invalid();
};

struct KernelHandleTraits {
    using Type = HANDLE;
    static HANDLE Invalid() { return nullptr; }
    static void Close(HANDLE h) { CloseHandle(h); }
};
struct FileHandleTraits {
    using Type = HANDLE;
    // CreateFileW fails with INVALID_HANDLE_VALUE rather than NULL, so file handles need their own
    // traits; under KernelHandleTraits a failed open would look valid.
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { CloseHandle(h); }
};
struct FindHandleTraits {
    using Type = HANDLE;
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { FindClose(h); }
};
struct KeyTraits {
    using Type = HKEY;
    static HKEY Invalid() { return nullptr; }
    static void Close(HKEY key) { RegCloseKey(key); }
};
struct ModuleTraits {
    using Type = HMODULE;
    static HMODULE Invalid() { return nullptr; }
    static void Close(HMODULE module) { FreeLibrary(module); }
};
struct GdiObjectTraits {
    using Type = HGDIOBJ;
    static HGDIOBJ Invalid() { return nullptr; }
    static void Close(HGDIOBJ object) { DeleteObject(object); }
};
struct WindowTraits {
    using Type = HWND;
    static HWND Invalid() { return nullptr; }
    static void Close(HWND window) { DestroyWindow(window); }
};

// A kernel handle whose "none" value is NULL (processes, threads, mutexes, events).
using UniqueHandle = UniqueResource<KernelHandleTraits>;
// A file handle, whose "none" value is INVALID_HANDLE_VALUE.
using UniqueFile = UniqueResource<FileHandleTraits>;
using UniqueFind = UniqueResource<FindHandleTraits>;
using UniqueHKey = UniqueResource<KeyTraits>;
using UniqueModule = UniqueResource<ModuleTraits>;
using UniqueGdiObject = UniqueResource<GdiObjectTraits>;
using UniqueWindow = UniqueResource<WindowTraits>;

// Reference to a COM interface, released when it goes.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : ptr_(std::exchange(other.ptr_, nullptr)) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            reset();
            ptr_ = std::exchange(other.ptr_, nullptr);
        }
        return *this;
    }
    ~ComPtr() { reset(); }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    T** put() {
        reset();
        return &ptr_;
    }
    // For calls that take void**, such as CoCreateInstance; the current interface is released
    // first.
    void** put_void() { return reinterpret_cast<void**>(put()); }
    void reset() {
        if (ptr_)
            ptr_->Release();
        ptr_ = nullptr;
    }

private:
    T* ptr_ = nullptr;
};

// COM for the current thread for as long as it lives.
class ComInitialization {
public:
    // ok_ is also true when COM was already set up on the thread (S_FALSE), since each successful
    // call must be matched by one CoUninitialize. A call that failed, for example on a different
    // threading model, is not matched.
    explicit ComInitialization(DWORD model = COINIT_APARTMENTTHREADED)
        : ok_(SUCCEEDED(CoInitializeEx(nullptr, model))) {}
    ComInitialization(const ComInitialization&) = delete;
    ComInitialization& operator=(const ComInitialization&) = delete;
    ~ComInitialization() {
        if (ok_)
            CoUninitialize();
    }
    bool ok() const { return ok_; }

private:
    bool ok_;
};

} // namespace zev::platform
