// The name a screen reader speaks for a control whose caption says too little:
// the control answers WM_GETOBJECT with the system's standard accessible
// object for it, wrapped so that only its name differs. (The system's
// property service, which would do the same, is not there on every system.)
#include "accessible_name.h"

#include <oleacc.h>

#include <string>
#include <utility>

namespace quippet::win32 {

namespace {

// SetWindowSubclass knows a subclass by its procedure and this id together, so adding and removing
// must use the same value.
constexpr UINT_PTR kAccessibleNameId = 1;

// The type is checked first because lVal means something only in a VT_I4 variant. CHILDID_SELF
// stands for the control itself, any other id for an element inside it.
bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// Everything as the standard object answers it, but the control's own name.
class NamedAccessible final : public IAccessible {
public:
    // Takes over the caller's reference to the standard object without an AddRef of its own; the
    // destructor gives it back. The name is moved into the object, which may outlive the control
    // and the string kept by its subclass.
    NamedAccessible(IAccessible* standard, std::wstring name)
        : standard_(standard), name_(std::move(name)) {}
    NamedAccessible(const NamedAccessible&) = delete;
    NamedAccessible& operator=(const NamedAccessible&) = delete;

    // --- IUnknown: only the accessible interfaces, so that COM marshals
    // this object itself (the standard object's other interfaces, such as
    // its marshaller, would stand in for it)
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
            IsEqualIID(iid, IID_IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            // The pointer handed out carries a reference of its own, which the receiver must
            // release.
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        // COM wants the out pointer null whenever an interface is refused, hence the assignment
        // before this return.
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // The decision rests on the value the decrement returned, not on a second look at
        // references_: once the count is dropped, another thread's Release may already have
        // deleted the object.
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) {
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // --- IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        return standard_->GetTypeInfoCount(count);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* ids) override {
        return standard_->GetIDsOfNames(iid, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                     DISPPARAMS* parameters, VARIANT* result, EXCEPINFO* exception,
                                     UINT* badArgument) override {
        return standard_->Invoke(id, iid, locale, flags, parameters, result, exception,
                                 badArgument);
    }

    // --- IAccessible
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        // Elements inside the control keep the names the standard object gives them; only a
        // question about the control itself goes on to name_.
        if (!IsSelf(child)) {
            return standard_->get_accName(child, name);
        }
        if (name == nullptr) {
            return E_POINTER;
        }
        *name = SysAllocString(name_.c_str());
        // The BSTR is a fresh copy that the caller frees. SysAllocString returns null for a
        // non-null source only when memory runs out.
        return *name != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        return standard_->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        return standard_->get_accChildCount(count);
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override {
        // A child object comes back as the standard object made it, without a wrapper.
        return standard_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        return standard_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        return standard_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        return standard_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override {
        return standard_->get_accFocus(child);
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG how, VARIANT child) override {
        return standard_->accSelect(how, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                                          VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG left, LONG top, VARIANT* child) override {
        return standard_->accHitTest(left, top, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        return standard_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override {
        // A name set by a client goes to the standard object and leaves name_ as it was, so
        // get_accName goes on answering with name_ for the control itself.
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

private:
    // Private, so that the object can live only on the heap and end only through Release.
    ~NamedAccessible() { standard_->Release(); }

    // One owned reference, held for the whole life of the wrapper, so the forwarding methods need
    // no null check.
    IAccessible* standard_;
    std::wstring name_;
    // Starts at 1 for the creator, who must call Release once when done with the pointer.
    LONG references_ = 1;
};

// `data` is the control's name, which lives as long as the subclass.
LRESULT CALLBACK AccessibleNameProcedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR /*id*/, DWORD_PTR data) {
    // The string is owned by the subclass: GiveAccessibleName allocates it and the WM_NCDESTROY
    // branch below frees it.
    auto* name = reinterpret_cast<std::wstring*>(data);
    // The cast keeps the low 32 bits, so that on 64-bit Windows the negative id matches however
    // lParam was extended: OBJID_CLIENT is -4, and both 0x00000000FFFFFFFC and 0xFFFFFFFFFFFFFFFC
    // become -4. Requests for other object ids fall through to the default handling.
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
        // The object goes to the asking process through COM, on this thread.
        static const HRESULT kComReady = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        (void)kComReady;
        IAccessible* standard = nullptr;
        // When no standard object can be made, the message goes on to DefSubclassProc, and the
        // control answers as it would without this subclass.
        if (SUCCEEDED(CreateStdAccessibleObject(control, OBJID_CLIENT, IID_IAccessible,
                                                reinterpret_cast<void**>(&standard)))) {
            // The wrapper now owns `standard`, so it is not released here, and it gets its own
            // copy of the name.
            auto* named = new NamedAccessible(standard, *name);
            const LRESULT answer = LresultFromObject(IID_IAccessible, wParam, named);
            // Drops the creator's reference only after LresultFromObject has taken what it needs.
            // On success the object lives on for the client; if the call failed and kept nothing,
            // the count goes from 1 to 0 here and both objects are freed.
            named->Release();
            return answer;
        }
    } else if (message == WM_NCDESTROY) {
        // WM_NCDESTROY is the last message a window gets. The subclass is removed before its
        // string is deleted, so that no later call can arrive with a dangling pointer; the message
        // itself still goes on to the control's own procedure below.
        RemoveWindowSubclass(control, AccessibleNameProcedure, kAccessibleNameId);
        delete name;
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

}  // namespace

// Copies the name to the heap, so the view need only be valid during the call, and passes the copy
// to AccessibleNameProcedure as its reference data. Must be called on the thread that owns the
// control, since SetWindowSubclass does not work across threads.
void GiveAccessibleName(HWND control, std::wstring_view name) {
    SetWindowSubclass(control, AccessibleNameProcedure, kAccessibleNameId,
                      reinterpret_cast<DWORD_PTR>(new std::wstring(name)));
}

}  // namespace quippet::win32
