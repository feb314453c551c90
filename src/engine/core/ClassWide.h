#pragma once

namespace engine {

namespace detail {

/// Links every class-wide value of the program into one list, so that an Engine can put them all
/// back at once without knowing their types.
class ClassWideBase {
 public:
  ClassWideBase(const ClassWideBase&) = delete;
  ClassWideBase& operator=(const ClassWideBase&) = delete;

 protected:
  using Reset = void (*)(ClassWideBase&);
  explicit ClassWideBase(Reset reset);
  ~ClassWideBase();

 private:
  friend void ResetClassWideState();
  Reset _reset;
  ClassWideBase* _next = nullptr;
};

/// Puts every class-wide value back to its initial value. Engine calls it when it starts and once
/// more when it ends, after its objects have had their OnDestroy.
void ResetClassWideState();

}  // namespace detail

/// A value that belongs to a class instead of an object (an event anyone may listen to, a count
/// kept across scene loads, the single instance) and lives as long as the Engine does: each Engine
/// starts with the value as T{} makes it and puts it back when it ends, so a run or a test never
/// sees the listeners, instances or counts that an earlier Engine left. It is a T, so its members
/// are used directly: `static inline engine::ClassWide<engine::Event<>> Loaded;` then
/// `Loaded.Add(...)`. Give plain values a struct with default member initialisers as T.
///
/// Only the thread that runs the Engine may touch one.
template <class T>
class ClassWide : public T, private detail::ClassWideBase {
 public:
  ClassWide() : detail::ClassWideBase(&ResetToInitial) {}

 private:
  static void ResetToInitial(detail::ClassWideBase& base) { static_cast<T&>(static_cast<ClassWide&>(base)) = T{}; }
};

}  // namespace engine
