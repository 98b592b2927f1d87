#pragma once
// Keypad dispatch: the back key (Escape on the desktop) and key down and up
// with the keypad's codes. Every registered delegate hears every key, in the
// order of registration. Delegates may add or remove delegates while a key is
// being dispatched; a removed one is not called again, an added one hears the
// next key. A delegate that is an engine object is retained while registered.
#include <memory>
#include <vector>

namespace engine {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate();
    virtual void keyBackClicked() {}
    virtual void onKeyDown(int) {}
    virtual void onKeyUp(int) {}
};

class KeypadDispatcher {
public:
    static KeypadDispatcher* sharedDispatcher();

    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    bool hasDelegate(const KeypadDelegate* delegate) const;

    void dispatchBackClicked();
    void dispatchKeyDown(int code);
    void dispatchKeyUp(int code);

    KeypadDispatcher() = default;
    ~KeypadDispatcher();
    KeypadDispatcher(const KeypadDispatcher&) = delete;
    KeypadDispatcher& operator=(const KeypadDispatcher&) = delete;

private:
    struct Entry;
    template <class Call>
    void dispatch(Call call);

    std::vector<std::shared_ptr<Entry>> delegates;
};

}  // namespace engine
