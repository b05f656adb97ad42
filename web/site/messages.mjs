// The message area under the sheet, a live region: refusals and errors are
// shown there, never in a pop-up.
import { $ } from './state.mjs';

export function showMessage(text) {
  const box = $('message');
  box.textContent = '';
  if (!text) return;
  const caption = document.createElement('strong');
  caption.textContent = 'Error';
  box.append(caption, document.createElement('br'), text);
  box.scrollIntoView({ block: 'nearest', behavior: 'instant' });
}

// The module's refusals are Errors with the program's messages; anything
// else thrown (a TypeError, a DOMException) is a fault of the page, and its
// text would mean nothing to a player.
export function errorText(error) {
  if (error instanceof Error && error.constructor === Error) return error.message;
  console.error(error);
  return 'Something went wrong in this page; reload it to go on.';
}

// A file's refusal: which file, and why.
export function fileError(name, error) {
  const text = errorText(error);
  return text.startsWith(`File "${name}"`) ? text : `${name}: ${text}`;
}

// Runs a command; whatever it throws is shown in the page.
export function run(command) {
  try {
    command();
  } catch (error) {
    showMessage(errorText(error));
  }
}
