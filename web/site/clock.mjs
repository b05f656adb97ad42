// The animation's clock: each state shows from its start in the pass to the
// next, as the window plays it.
import { $, state } from './state.mjs';
import { errorText, showMessage } from './messages.mjs';
import { showState, updateFrameChoice } from './view.mjs';
import { updateAreas } from './areas.mjs';

// Plays from the start of the pass, whatever was on show.
export function startAnimation() {
  if (!state.animation) return;
  clearTimeout(state.timer);
  state.passStart = performance.now();
  state.playing = true;
  state.entry = -1;
  updateFrameChoice();
  showDueState();
}

// Stops where it is: the picture on show stays.
export function stopAnimation() {
  clearTimeout(state.timer);
  state.timer = 0;
  state.playing = false;
  $('animate').checked = false;
}

// The state due now, and a timer for the next one. Each state is due at the
// pass's start plus the durations before it, so late timers never drift.
function showDueState() {
  state.timer = 0;
  const a = state.animation;
  if (!a || !state.playing) return;
  const now = performance.now();
  if (a.repeats && now - state.passStart >= a.end) {
    state.passStart += Math.floor((now - state.passStart) / a.end) * a.end;
  }
  const t = Math.max(0, now - state.passStart);
  let entry = 0;
  while (entry + 1 < a.states.length && a.states[entry + 1].start <= t) ++entry;
  let next = null;
  if (entry + 1 < a.states.length) next = state.passStart + a.states[entry + 1].start;
  else if (a.repeats) next = state.passStart + a.end;
  if (entry !== state.entry || !state.shown || state.shown.portrait !== state.portrait) {
    try {
      showState(entry);
    } catch (error) {
      stopAnimation();
      updateFrameChoice();
      showMessage(errorText(error));
      return;
    }
    updateAreas();
  }
  if (next !== null) state.timer = setTimeout(showDueState, Math.max(0, next - now));
}
