/*
 * Keeps a doubly linked list with a head pointer and a count but no tail. A node is made by
 * listNodeCreate, which runs the create callback before the node is linked, and then placed by
 * listAppend or listInsert. listRemove unlinks it, runs the remove callback and frees it. The
 * node's data is never freed here, so an owner that allocates it releases it in the remove
 * callback.
 */
#include "wg/list.h"

#include <stdlib.h>

List* listCreate() { return (List*)calloc(1, sizeof(List)); }

int listFree(List* list) {
  if (!list) return 0;
  listRemoveAll(list);
  free(list);
  return 1;
}

List* listSetCreateCallback(List* list, ListProc callback, void* data) {
  if (!list) return 0;
  list->createCallback = callback;
  list->createData = data;
  return list;
}

List* listSetRemoveCallback(List* list, ListProc callback, void* data) {
  if (!list) return 0;
  list->removeCallback = callback;
  list->removeData = data;
  return list;
}

ListNode* listNodeCreate(List* list) {
  if (!list) return 0;
  ListNode* node = (ListNode*)calloc(1, sizeof(ListNode));
  if (!node) return 0;
  // A callback that answers 0 vetoes the node, which is freed without the remove callback, so it
  // must release anything it attached.
  if (list->createCallback && !list->createCallback(list, node, list->createData)) {
    free(node);
    return 0;
  }
  return node;
}

// Neither unlinks nor runs the remove callback, so it suits only a node that is not in a list.
int listNodeFree(ListNode* node) {
  if (!node) return 0;
  free(node);
  return 1;
}

// A node that is already linked somewhere would corrupt the chain: refuse it.
static int nodeIsLoose(const List* list, const ListNode* node) {
  return !node->next && !node->previous && list->head != node;
}

int listAppend(List* list, ListNode* node) {
  if (!list || !node || !nodeIsLoose(list, node)) return 0;
  if (!list->head) {
    list->head = node;
  } else {
    ListNode* last = list->head;
    while (last->next) last = last->next;
    last->next = node;
    node->previous = last;
  }
  list->count++;
  return 1;
}

int listInsert(List* list, ListNode* node, uint32_t index) {
  if (!list || !node || !nodeIsLoose(list, node)) return 0;
  // An index at or past the end appends. This also covers the empty list, so the head below is not
  // null.
  if (index >= list->count) return listAppend(list, node);
  ListNode* at = list->head;
  for (uint32_t i = 0; i < index && at->next; i++) at = at->next;
  node->next = at;
  node->previous = at->previous;
  if (at->previous) at->previous->next = node;
  else list->head = node;
  at->previous = node;
  list->count++;
  return 1;
}

ListNode* listGetItem(const List* list, uint32_t index) {
  if (!list) return 0;
  ListNode* node = list->head;
  for (uint32_t i = 0; node && i < index; i++) node = node->next;
  return node;
}

int32_t listIndexOf(const List* list, const ListNode* node) {
  if (!list || !node) return -1;
  int32_t i = 0;
  for (const ListNode* n = list->head; n; n = n->next, i++)
    if (n == node) return i;
  return -1;
}

int listRemove(List* list, ListNode* node) {
  if (!list || !node) return 0;
  // Unlinking a node of another list would break both chains.
  if (listIndexOf(list, node) < 0) return 0;
  if (node->previous) node->previous->next = node->next;
  else list->head = node->next;
  if (node->next) node->next->previous = node->previous;
  node->next = 0;
  node->previous = 0;
  // The node is already unlinked here, but the count still includes it. The callback must not free
  // the node, because that happens next.
  if (list->removeCallback) list->removeCallback(list, node, list->removeData);
  free(node);
  if (list->count > 0) list->count--;
  return 1;
}

int listRemoveAll(List* list) {
  if (!list) return 0;
  while (list->head) listRemove(list, list->head);
  return 1;
}

// The list itself and its callbacks stay, so it can be filled again.
int listClear(List* list) {
  if (!list) return 0;
  listRemoveAll(list);
  return 1;
}

int listNodeSetData(ListNode* node, void* data) {
  if (!node) return 0;
  node->data = data;
  return 1;
}

void* listNodeGetData(const ListNode* node) { return node ? node->data : 0; }

uint32_t listGetCount(const List* list) { return list ? list->count : 0; }
