// What one pass hands to the next: whether the editor must be waited for, and
// what the user has agreed to. Every pass reads the editor's settings and the
// package afresh; besides the run's instance, its lock and the overwrite-all
// answer, only this record carries over.
//
// An editor that was running when the run started must be closed before the
// run changes its menu, and its settings are read for good only once it is
// gone. The run waits by ending the pass after the user's OK and reading
// everything again in a new pass.
//
//   editor at the pass | the question of the pass        | after the user's OK (not for an update)
//   -------------------+---------------------------------+------------------------------------------
//   not_running        | asked                           | the pass goes on
//   running            | asked                           | still running: close-editor message,
//                      |                                 |   read again (still `running`)
//                      |                                 | gone: `closed`, confirmed_mode = mode,
//                      |                                 |   read again
//   closed, same mode  | none; an install whose menu     | the pass goes on
//                      |   filled up meanwhile asks for  |
//                      |   a files-only install          |
//   closed, other mode | `running` again, then as there  |
//
// An update goes on after its OK with the editor running. "Same mode" is the
// mode the user agreed to (confirmed_mode): the package or its copy may have
// changed while the run waited. A refusal asks nothing and ends the run.
#pragma once

#include "driver/setup_mode.h"

namespace setup {

enum class EditorPresence { not_running = 0, running = 1, closed = 2 };

struct PassState {
    EditorPresence editor = EditorPresence::not_running;
    // What the user agreed to before the editor was found closed.
    SetupMode confirmed_mode = SetupMode::install;
    // The user agreed to an install of the files alone: the menu has no room.
    bool files_only = false;
};

// The question an install or update asks before it writes anything.
enum class SetupQuestion { none, install_or_update, files_only };

// The run's start, by whether the editor was running then.
inline PassState first_pass_state(bool editor_running) {
    PassState state;
    state.editor = editor_running ? EditorPresence::running : EditorPresence::not_running;
    return state;
}

// The pass has decided its mode: an editor found closed after the user
// agreed to another kind of run is looked for again after a new answer.
inline void mode_decided(PassState& state, SetupMode mode) {
    if (state.editor == EditorPresence::closed && mode != state.confirmed_mode)
        state.editor = EditorPresence::running;
}

// True when the user agreed on an earlier pass and the editor is gone since:
// the pass asks nothing more of the same kind.
inline bool agreed_earlier(const PassState& state) {
    return state.editor == EditorPresence::closed;
}

// `no_room`: an install whose menu has no slot left for the package.
inline SetupQuestion setup_question(const PassState& state, bool no_room) {
    if (agreed_earlier(state))
        return no_room && !state.files_only ? SetupQuestion::files_only : SetupQuestion::none;
    return no_room ? SetupQuestion::files_only : SetupQuestion::install_or_update;
}

// The user said OK to `question`.
inline void setup_agreed(PassState& state, SetupQuestion question) {
    if (question != SetupQuestion::none) state.files_only = question == SetupQuestion::files_only;
}

// After the user's OK: true when the pass must end and wait for the editor.
inline bool waits_for_editor(const PassState& state, SetupMode mode) {
    return state.editor == EditorPresence::running && mode != SetupMode::update;
}

// The editor looked for after the OK; either way the pass is read again.
inline void editor_probed(PassState& state, SetupMode mode, bool still_running) {
    if (still_running) return;
    state.editor = EditorPresence::closed;
    state.confirmed_mode = mode;
}

}  // namespace setup
