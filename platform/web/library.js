// The calls the game makes into the page (platform/web/web.cpp declares them):
// each hands over to Module.tolvaHost, the object the page (or the tests'
// player under Node) gives the module before it starts.
mergeInto(LibraryManager.library, {
  tolva_host_sound_play: function (name, nameLength, loop) {
    var host = Module['tolvaHost'];
    return host && host.soundPlay ? host.soundPlay(UTF8ToString(name, nameLength), loop !== 0) | 0 : -1;
  },
  tolva_host_sound_gain: function (voice, gain) {
    var host = Module['tolvaHost'];
    if (host && host.soundGain) host.soundGain(voice, gain);
  },
  tolva_host_file_put: function (name, nameLength, data, length) {
    var host = Module['tolvaHost'];
    // A copy: the module's memory may move or be reused once this returns.
    if (host && host.filePut) host.filePut(UTF8ToString(name, nameLength), HEAPU8.slice(data, data + length));
  },
  tolva_host_file_remove: function (name, nameLength) {
    var host = Module['tolvaHost'];
    if (host && host.fileRemove) host.fileRemove(UTF8ToString(name, nameLength));
  },
});
