// The message area above the panels, a live region: refusals and errors are
// shown there, never in a pop-up.
import { $ } from './state.mjs';

export function showMessage(text) {
  const box = $('message');
  box.textContent = '';
  if (!text) return;
  const caption = document.createElement('strong');
  caption.textContent = 'Error';
  box.append(caption, document.createElement('br'), text);
}

export function errorText(error) {
  return error instanceof Error ? error.message : String(error);
}

// Runs a command; whatever it throws is shown in the page.
export function run(command) {
  try {
    command();
  } catch (error) {
    showMessage(errorText(error));
  }
}
