// List: the toolkit's doubly linked list of nodes carrying one data pointer each, with a count and
// two callbacks: one run when a node is created (it may veto the node) and one run when a node is
// removed, before the node is freed. Plain C++ with no window system.
#pragma once

#include <stdint.h>

struct List;
struct ListNode;

// (list, node, callback data) -> nonzero to keep a created node; the remove result is ignored.
typedef uint32_t (*ListProc)(List* list, ListNode* node, void* data);

struct ListNode {
  ListNode* next;
  ListNode* previous;
  void* data;  // owned by the list's user
};

struct List {
  ListNode* head;  // null when empty; there is no tail pointer
  uint32_t count;
  ListProc removeCallback;
  ListProc createCallback;
  void* removeData;
  void* createData;
};

// A new empty list with no callbacks; null when memory runs out.
List* listCreate();
// Removes every node (running the remove callback) and frees the record.
int listFree(List* list);
List* listSetCreateCallback(List* list, ListProc callback, void* data);
List* listSetRemoveCallback(List* list, ListProc callback, void* data);
// A zeroed node, not linked; null when the create callback vetoes it or memory runs out.
ListNode* listNodeCreate(List* list);
// Frees a node that was never linked (a created node the caller decided not to append).
int listNodeFree(ListNode* node);
int listAppend(List* list, ListNode* node);
// Links the node so that it takes the index; an index at or past the count appends.
int listInsert(List* list, ListNode* node, uint32_t index);
ListNode* listGetItem(const List* list, uint32_t index);
// Unlinks the node, runs the remove callback, frees the node; 0 when the node is not in the list.
int listRemove(List* list, ListNode* node);
int listRemoveAll(List* list);
int listClear(List* list);
int listNodeSetData(ListNode* node, void* data);
void* listNodeGetData(const ListNode* node);
uint32_t listGetCount(const List* list);
// The index of the node, or -1 when it is not in the list.
int32_t listIndexOf(const List* list, const ListNode* node);
