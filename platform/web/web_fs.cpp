#include "platform/web/web_fs.h"

#include <fcntl.h>

#include <cerrno>
#include <map>
#include <set>

namespace {

struct open_file {
    std::string path;
    bool folder = false;
};

struct memory_fs {
    std::string folder;  // the kept folder, no trailing '/'
    web_keeper keeper;
    std::map<std::string, std::string, std::less<>> files;  // by whole path
    std::set<std::string, std::less<>> folders;
    std::map<int, open_file> open;
    int next_fd = 3;
};

memory_fs &mem() {
    static memory_fs m;
    return m;
}

int fail(int error) {
    errno = error;
    return -1;
}

// The bare name when path is a file directly inside the kept folder that the
// keeper should hear of, else "".
std::string_view kept_name(std::string_view path) {
    const std::string &folder = mem().folder;
    if (path.size() <= folder.size() + 1 || path.substr(0, folder.size()) != folder || path[folder.size()] != '/')
        return {};
    std::string_view name = path.substr(folder.size() + 1);
    if (name.find('/') != std::string_view::npos) return {};
    if (name.size() >= 4 && name.substr(name.size() - 4) == ".tmp") return {};
    return name;
}

void keep(std::string_view path) {
    std::string_view name = kept_name(path);
    auto it = mem().files.find(path);
    if (name.empty() || it == mem().files.end() || !mem().keeper.put) return;
    mem().keeper.put(name, it->second);
}

void forget(std::string_view path) {
    std::string_view name = kept_name(path);
    if (!name.empty() && mem().keeper.remove) mem().keeper.remove(name);
}

bool folder_exists(std::string_view path) { return mem().folders.count(path) != 0; }

}  // namespace

void web_fs_reset(const std::string &folder, const web_keeper &keeper) {
    memory_fs &m = mem();
    m = memory_fs{};
    m.folder = folder;
    while (m.folder.size() > 1 && m.folder.back() == '/') m.folder.pop_back();
    m.keeper = keeper;
    m.folders.insert("/");
    for (std::string f = m.folder; f != "/" && f != "."; f = save_fs_parent(f)) m.folders.insert(f);
}

void web_fs_file_load(std::string_view name, std::string_view data) {
    if (name.empty() || name.find('/') != std::string_view::npos) return;
    mem().files[mem().folder + "/" + std::string(name)] = std::string(data);
}

save_fs_table web_fs_table() {
    save_fs_table fs;
    fs.open = [](const std::string &path, int flags, int) {
        memory_fs &m = mem();
        if (flags & O_DIRECTORY) {
            if (!folder_exists(path)) return fail(m.files.count(path) ? ENOTDIR : ENOENT);
            m.open[m.next_fd] = open_file{path, true};
            return m.next_fd++;
        }
        if (folder_exists(path)) return fail(EISDIR);
        if (!folder_exists(save_fs_parent(path))) return fail(ENOENT);
        auto it = m.files.find(path);
        if (it == m.files.end()) {
            if (!(flags & O_CREAT)) return fail(ENOENT);
            m.files[path];
        } else if (flags & O_TRUNC) {
            it->second.clear();
        }
        m.open[m.next_fd] = open_file{path, false};
        return m.next_fd++;
    };
    fs.write = [](int fd, const void *data, std::size_t size) -> ssize_t {
        memory_fs &m = mem();
        auto it = m.open.find(fd);
        if (it == m.open.end() || it->second.folder) return fail(EBADF);
        auto f = m.files.find(it->second.path);
        if (f == m.files.end()) return fail(EBADF);
        f->second.append(static_cast<const char *>(data), size);
        return static_cast<ssize_t>(size);
    };
    fs.fsync = [](int fd) { return mem().open.count(fd) ? 0 : fail(EBADF); };
    fs.close = [](int fd) { return mem().open.erase(fd) ? 0 : fail(EBADF); };
    fs.rename = [](const std::string &from, const std::string &to) {
        memory_fs &m = mem();
        auto it = m.files.find(from);
        if (it == m.files.end()) return fail(folder_exists(from) ? EISDIR : ENOENT);
        if (folder_exists(to)) return fail(EISDIR);
        if (!folder_exists(save_fs_parent(to))) return fail(ENOENT);
        if (from == to) return 0;
        std::string data = std::move(it->second);
        m.files.erase(it);
        m.files[to] = std::move(data);
        keep(to);
        forget(from);
        return 0;
    };
    fs.link = [](const std::string &from, const std::string &to) {
        memory_fs &m = mem();
        auto it = m.files.find(from);
        if (it == m.files.end()) return fail(folder_exists(from) ? EPERM : ENOENT);
        if (m.files.count(to) || folder_exists(to)) return fail(EEXIST);
        if (!folder_exists(save_fs_parent(to))) return fail(ENOENT);
        m.files[to] = it->second;
        keep(to);
        return 0;
    };
    fs.unlink = [](const std::string &path) {
        memory_fs &m = mem();
        if (folder_exists(path)) return fail(EISDIR);
        if (!m.files.erase(path)) return fail(ENOENT);
        forget(path);
        return 0;
    };
    fs.mkdir = [](const std::string &path, int) {
        memory_fs &m = mem();
        if (folder_exists(path) || m.files.count(path)) return fail(EEXIST);
        if (!folder_exists(save_fs_parent(path))) return fail(ENOENT);
        m.folders.insert(path);
        return 0;
    };
    fs.stat = [](const std::string &path, save_fs_stat &out) {
        memory_fs &m = mem();
        out = save_fs_stat{};
        if (folder_exists(path)) {
            out.is_dir = true;
            return 0;
        }
        auto it = m.files.find(path);
        if (it == m.files.end()) return fail(ENOENT);
        out.is_file = true;
        out.size = static_cast<int64_t>(it->second.size());
        return 0;
    };
    fs.read_file = [](const std::string &path, std::string &out, std::size_t max_size) {
        memory_fs &m = mem();
        out.clear();
        if (folder_exists(path)) return fail(EISDIR);
        auto it = m.files.find(path);
        if (it == m.files.end()) return fail(ENOENT);
        if (it->second.size() > max_size) return fail(EFBIG);
        out = it->second;
        return 0;
    };
    return fs;
}
