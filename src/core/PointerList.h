// A doubly linked list of untyped pointers. The list never owns its items: owners delete the items
// before removing them.
#pragma once

#include <cstddef>

struct PointerListNode {
  PointerListNode* Prev = nullptr;
  PointerListNode* Next = nullptr;
  void* Item = nullptr;
};

class CPointerList {
 public:
  CPointerList() = default;
  ~CPointerList() { RemoveAll(); }
  CPointerList(const CPointerList&) = delete;
  CPointerList& operator=(const CPointerList&) = delete;

  // Adds a node at the tail; null when the node cannot be allocated.
  PointerListNode* Append(void* item);
  PointerListNode* GetHead() const { return Head; }
  PointerListNode* GetTail() const { return Tail; }
  // A null node gives the head.
  PointerListNode* GetNext(const PointerListNode* node) const { return node ? node->Next : Head; }
  // A null node gives null.
  void* GetAt(const PointerListNode* node) const { return node ? node->Item : nullptr; }
  // First node holding exactly this pointer, or null.
  PointerListNode* Find(const void* item) const;
  // Unlinks and frees the node; returns its item. The node must belong to this list.
  void* RemoveAt(PointerListNode* node);
  // Frees every node, not the items.
  void RemoveAll();
  int GetCount() const { return Count; }
  bool IsEmpty() const { return Count == 0; }

 private:
  PointerListNode* Head = nullptr;
  PointerListNode* Tail = nullptr;
  int Count = 0;
};

// Typed view for range-for over a list whose items all have type T:
//   for (CElement* element : ListItems<CElement>(Elements)) ...
// The list must not change while it is iterated.
template <typename T>
class ListItems {
 public:
  explicit ListItems(const CPointerList& list) : List(list) {}

  class Iterator {
   public:
    explicit Iterator(const PointerListNode* node) : Node(node) {}
    T* operator*() const { return static_cast<T*>(Node->Item); }
    Iterator& operator++() {
      Node = Node->Next;
      return *this;
    }
    bool operator==(const Iterator& other) const { return Node == other.Node; }

   private:
    const PointerListNode* Node;
  };

  Iterator begin() const { return Iterator(List.GetHead()); }
  Iterator end() const { return Iterator(nullptr); }

 private:
  const CPointerList& List;
};
