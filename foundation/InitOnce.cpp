#include <lumstylemodel/foundation/Errors.h>
#include <lumstylemodel/foundation/InitOnce.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// One per slot: its own lock, so that a creator may initialise other slots,
// and the thread running its creator, so that re-entering the slot from that
// creator raises instead of waiting for itself.
struct SlotState {
    std::mutex creation;
    std::thread::id creator;
    bool done = false;
};

struct Registry {
    std::mutex mutex; // guards the maps and each state's creator and done
    std::unordered_map<void **, std::unique_ptr<SlotState>> slots;
    std::vector<std::unique_ptr<boost::any>> holders;
};

Registry &GetRegistry() {
    // Never destroyed: the objects it holds are read until the process ends,
    // also by other libraries' static destructors.
    static auto *registry = new Registry;
    return *registry;
}

[[noreturn]] void ThrowReentered() {
    ThrowLogicException("main/lumsys/InitOnce", 36,
                        "InitOnce re-entered for the slot whose creator is running on this thread",
                        LumoraError::MakeError(0x6E1D4B02, u"LogicException_LogicAssert_0x6E1D4B02"));
}

} // namespace

void InitOnce(void **slot, boost::any *(*create)(void *), void *context, void *(*extract)(boost::any *)) {
    if (std::atomic_ref<void *>(*slot).load(std::memory_order_acquire) != nullptr)
        return;
    Registry &registry = GetRegistry();
    SlotState *state = nullptr;
    {
        std::lock_guard lock(registry.mutex);
        std::unique_ptr<SlotState> &entry = registry.slots[slot];
        if (!entry)
            entry = std::make_unique<SlotState>();
        state = entry.get();
        if (state->done)
            return;
        if (state->creator == std::this_thread::get_id())
            ThrowReentered();
    }

    std::lock_guard creation(state->creation);
    {
        std::lock_guard lock(registry.mutex);
        if (state->done)
            return;
        state->creator = std::this_thread::get_id();
    }
    // A creator or extractor that raises leaves the slot untouched, so a later
    // call tries again.
    struct ClearCreator {
        Registry &registry;
        SlotState &state;
        ~ClearCreator() {
            std::lock_guard lock(registry.mutex);
            state.creator = std::thread::id();
        }
    } const clearCreator{registry, *state};
    std::unique_ptr<boost::any> holder(create(context));
    void *object = holder ? extract(holder.get()) : nullptr;

    std::lock_guard lock(registry.mutex);
    registry.holders.push_back(std::move(holder));
    state->done = true;
    std::atomic_ref<void *>(*slot).store(object, std::memory_order_release);
}
