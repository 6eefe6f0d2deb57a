/*
 * Links live objects into an intrusive singly linked list: constructors push onto the head,
 * destructors unlink, and lookups compare window pointers from the head.
 */
#include "pages/WindowObject.h"

namespace {

CWindowObject* g_registryHead = nullptr;
int g_registryCount = 0;

}  // namespace

CWindowObject::CWindowObject() : NextInRegistry(g_registryHead) {
  g_registryHead = this;
  ++g_registryCount;
}

CWindowObject::~CWindowObject() {
  // Holding the address of the link lets the head and a middle object be unlinked alike.
  CWindowObject** link = &g_registryHead;
  while (*link && *link != this) link = &(*link)->NextInRegistry;
  if (*link) {
    *link = NextInRegistry;
    --g_registryCount;
  }
}

CWindowObject* FindWindowObject(const IDialogHost* window) {
  if (!window) return nullptr;
  for (CWindowObject* object = g_registryHead; object; object = object->NextInRegistry) {
    if (object->Window == window) return object;
  }
  return nullptr;
}

int WindowObjectCount() { return g_registryCount; }
