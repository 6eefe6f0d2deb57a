/*
 * Keeps the two ends, the neighbour links and the count in step on each insertion and removal. A
 * missing neighbour means the node is at that end, so Head or Tail is patched instead.
 */
#include "core/PointerList.h"

#include <new>

PointerListNode* CPointerList::Append(void* item) {
  auto* node = new (std::nothrow) PointerListNode;
  if (node == nullptr) return nullptr;
  node->Item = item;
  node->Prev = Tail;
  if (Tail != nullptr)
    Tail->Next = node;
  else
    Head = node;
  Tail = node;
  ++Count;
  return node;
}

PointerListNode* CPointerList::Find(const void* item) const {
  for (PointerListNode* node = Head; node != nullptr; node = node->Next)
    if (node->Item == item) return node;
  return nullptr;
}

void* CPointerList::RemoveAt(PointerListNode* node) {
  if (node == nullptr) return nullptr;
  if (node->Prev != nullptr)
    node->Prev->Next = node->Next;
  else
    Head = node->Next;
  if (node->Next != nullptr)
    node->Next->Prev = node->Prev;
  else
    Tail = node->Prev;
  // Read before the delete, as the node holds the item.
  void* item = node->Item;
  delete node;
  --Count;
  return item;
}

void CPointerList::RemoveAll() {
  PointerListNode* node = Head;
  while (node != nullptr) {
    // Taken before the node is freed.
    PointerListNode* next = node->Next;
    delete node;
    node = next;
  }
  Head = Tail = nullptr;
  Count = 0;
}
