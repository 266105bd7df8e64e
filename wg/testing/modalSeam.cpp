/*
 * Answers modal dialogs from a queue of prepared answers and logs each one opened. When the hook
 * reports an opened dialog, it is logged, bound to the front answer and sent a posted message, so
 * the answer is applied from the dialog's own loop. A second posted message then checks whether it
 * is still open: it takes the next answer, or is ended with -1 and marked stuck. The state is
 * global.
 */
#include "wg/testing/modalSeam.h"

#include <stdlib.h>
#include <string.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "wg/button.h"
#include "wg/edit.h"
#include "wg/messageBox.h"
#include "wg/modalSeam.h"
#include "wg/toolkit.h"

namespace {

struct Field {
  int id;
  std::string text;
};

struct Answer {
  int id = 0;
  WGSeamInspect inspect = nullptr;
  void* data = nullptr;
  std::vector<Field> fields;
};

enum Poke { POKE_ANSWER = 1, POKE_CHECK = 2, POKE_END = 3 };

std::deque<Answer> queue;
std::vector<WGSeamShown> shown;
std::map<HWND, Answer> bound;     // the answer each open dialog took
std::map<HWND, size_t> logIndex;  // its entry in the log
UINT seamMessage;

struct FindControl {
  int id;
  HWND found;
};

BOOL CALLBACK findProc(HWND child, LPARAM data) {
  FindControl* f = (FindControl*)data;
  if (GetDlgCtrlID(child) == f->id) {
    f->found = child;
    return FALSE;
  }
  return TRUE;
}

// GetDlgItem sees direct children only; the enumeration also reaches controls inside nested child
// windows.
HWND findControl(HWND dialog, int id) {
  HWND direct = GetDlgItem(dialog, id);
  if (direct) return direct;
  FindControl f = {id, nullptr};
  EnumChildWindows(dialog, findProc, (LPARAM)&f);
  return f.found;
}

void applyField(HWND dialog, const Field& field) {
  HWND control = findControl(dialog, field.id);
  if (!control) return;
  if (wgEditGetRecord(control)) wgEditSetText(control, field.text.c_str());
  else if (wgIsClass(control, wgCheckBoxClassName)) wgCheckBoxSetCheck(control, (uint32_t)atoi(field.text.c_str()));
  else SetWindowTextA(control, field.text.c_str());
}

// Takes the next answer for the dialog and asks it to be given from the dialog's own loop.
void bindNext(HWND dialog) {
  // Without an answer the dialog is ended with -1, so it cannot block the run, and its log entry
  // stays unanswered.
  if (queue.empty()) {
    PostMessageA(dialog, seamMessage, POKE_END, 0);
    return;
  }
  bound[dialog] = queue.front();
  queue.pop_front();
  auto it = logIndex.find(dialog);
  if (it != logIndex.end()) shown[it->second].answered = 1;
  PostMessageA(dialog, seamMessage, POKE_ANSWER, 0);
}

void seamHook(HWND dialog, int event, WPARAM data) {
  if (event == WG_MODAL_OPENED) {
    WGSeamShown entry = {};
    GetWindowTextA(dialog, entry.title, sizeof(entry.title));
    entry.title[sizeof(entry.title) - 1] = 0;
    const char* text = nullptr;
    if (wgMessageBoxGetInfo(dialog, &entry.type, &text)) {
      entry.messageBox = 1;
      strncpy(entry.text, text ? text : "", sizeof(entry.text) - 1);
    }
    // The size before the push is the new entry's index. It must be stored before bindNext, which
    // uses it to mark the entry answered.
    logIndex[dialog] = shown.size();
    shown.push_back(entry);
    bindNext(dialog);
    return;
  }
  switch (data) {
    case POKE_ANSWER: {
      auto it = bound.find(dialog);
      if (it == bound.end()) return;
      // Copied and unbound first, because the command below can open another dialog, whose own
      // messages change these containers before SendMessage returns.
      Answer a = it->second;
      bound.erase(it);
      for (const Field& f : a.fields) applyField(dialog, f);
      if (a.inspect) a.inspect(dialog, a.data);
      // An id of 0 sends no command, so such an answer only fills fields or inspects; the check
      // then gives the dialog the next answer.
      if (a.id) SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(a.id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, a.id));
      // Checked after the command (and any dialog it opened) is done; an ended dialog never sees it.
      if (IsWindow(dialog)) PostMessageA(dialog, seamMessage, POKE_CHECK, 0);
      break;
    }
    case POKE_CHECK:  // still open after its answer
      if (queue.empty()) {
        auto it = logIndex.find(dialog);
        if (it != logIndex.end()) shown[it->second].stuck = 1;
        EndDialog(dialog, -1);
      } else {
        bindNext(dialog);
      }
      break;
    case POKE_END: EndDialog(dialog, -1); break;
    default: break;
  }
}

}  // namespace

void wgSeamInstall() {
  if (!seamMessage) seamMessage = RegisterWindowMessageA("WGModalSeamMessage");
  wgModalSetHook(seamHook, seamMessage);
}

void wgSeamRemove() { wgModalSetHook(nullptr, 0); }

void wgSeamAnswer(int id) { wgSeamAnswerWith(id, nullptr, nullptr); }

void wgSeamAnswerWith(int id, WGSeamInspect inspect, void* data) {
  Answer a;
  a.id = id;
  a.inspect = inspect;
  a.data = data;
  queue.push_back(a);
}

// The text joins the answer queued last, so call this after wgSeamAnswer and before a dialog takes
// that answer. With an empty queue it is dropped.
void wgSeamAnswerField(int controlId, const char* text) {
  if (queue.empty()) return;
  queue.back().fields.push_back({controlId, text ? text : ""});
}

int wgSeamPending() { return (int)queue.size(); }

void wgSeamClear() {
  queue.clear();
  shown.clear();
  bound.clear();
  logIndex.clear();
}

int wgSeamShownCount() { return (int)shown.size(); }

WGSeamShown wgSeamShownAt(int index) {
  if (index < 0 || index >= (int)shown.size()) return WGSeamShown{};
  return shown[index];
}
