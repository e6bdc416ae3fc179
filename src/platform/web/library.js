// Replacements for emscripten's own JavaScript where the browser host needs another form.
mergeInto(LibraryManager.library, {
  // fsync: the file system is in memory, so there is nothing to wait for; the frame that
  // follows a save makes the files persistent in IndexedDB (frames.cpp). emscripten's own
  // fsync suspends the program for that, which a save from inside the machine's run (a
  // port write) cannot allow.
  fd_sync__sig: 'ii',
  fd_sync: function(fd) {
    return 0;
  },
});
