#include <lumstylemodel/foundation/InitOnce.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace {

struct Registry {
    std::mutex mutex;
    std::unordered_set<void **> done;
    std::vector<std::unique_ptr<boost::any>> holders;
};

Registry &GetRegistry() {
    // Never destroyed: the objects it holds are read until the process ends,
    // also by other libraries' static destructors.
    static auto *registry = new Registry;
    return *registry;
}

} // namespace

void InitOnce(void **slot, boost::any *(*create)(void *), void *context, void *(*extract)(boost::any *)) {
    if (std::atomic_ref<void *>(*slot).load(std::memory_order_acquire) != nullptr)
        return;
    Registry &registry = GetRegistry();
    std::lock_guard lock(registry.mutex);
    if (registry.done.contains(slot))
        return;
    // A creator or extractor that raises leaves the slot untouched, so a later
    // call tries again.
    std::unique_ptr<boost::any> holder(create(context));
    void *object = holder ? extract(holder.get()) : nullptr;
    registry.holders.push_back(std::move(holder));
    registry.done.insert(slot);
    std::atomic_ref<void *>(*slot).store(object, std::memory_order_release);
}
