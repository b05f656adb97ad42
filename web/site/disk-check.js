// A classic script, which a browser still runs for a page opened from the
// disk (a file: address), where it loads no modules: there the loading
// notice says that the page must be served, and how.
if (location.protocol === 'file:') {
  const notice = document.getElementById('loading');
  const command = document.createElement('code');
  command.textContent = 'python3 -m http.server -d build-web/site';
  notice.replaceChildren(
    'Dyeloom cannot start from a file on the disk: this page must be served, by any web server. '
      + 'From the Dyeloom folder, run ',
    command,
    ' and open http://localhost:8000/ instead.',
  );
  notice.classList.add('notice');
}
