#!/usr/bin/env python3
"""Reads the system calls that bench/read-ahead-census.sh recorded during one scan (`perf script` output) and
tells, for every folder that the walk listed itself instead of taking it from reading ahead, why, and what the
walk's thread spent on it.

    read_ahead_census.py TRACE UI_THREAD [PREFIX...]

TRACE is `perf script -F pid,tid,time,event,trace` of the syscalls tracepoints and the libc openat64 probe;
UI_THREAD the id of the user-interface thread (the walk's); folders under a PREFIX are counted apart (fixtures
of other programs that come and go). A worker's read of a folder is its opening of the folder and the statx
calls relative to it that follow; the walk's own listing of a folder is its opening of it (O_DIRECTORY), and
its statuses are the statx calls by bare name relative to that descriptor. An opening with no getdents64 that
follows is a look at the folder's identity, not a listing.
"""
import collections
import os
import re
import sys

# One read ahead holds at most this many entries (kEntriesInOneListing); a status older than this is read again.
ENTRIES_IN_ONE_LISTING = 1024
STATUS_MAX_AGE = 0.1
AT_FDCWD = 0xFFFFFF9C
AT_SYMLINK_NOFOLLOW = 0x100

EVENT = re.compile(r'^\s*(\d+)/(\d+)\s+([\d.]+):\s+syscalls:sys_(enter|exit)_(\w+):\s*(.*)$')
WHOLE_PATH = re.compile(r'^\s*(\d+)/(\d+)\s+[\d.]+:\s+probe_libc:qvopenat:.*path="(.*)" flags=')


class Census:
    def __init__(self, ui):
        self.ui = ui
        self.fd_path = {}
        self.pending = {}
        self.whole_path = {}
        self.worker_read = {}
        self.worker_reads = collections.defaultdict(list)
        self.listings = []
        self.listing_of_fd = {}
        self.last_check = {}
        self.calls = collections.Counter()
        self.call_seconds = collections.Counter()
        self.reread = collections.Counter()
        self.reread_seconds = collections.Counter()

    # normpath keeps a leading "//" (POSIX leaves its meaning open), which a name joined to the root folder's
    # descriptor would get; Linux reads it as "/".
    def absolute(self, dfd, name):
        base = '/' if dfd == -100 else self.fd_path.get(dfd, '?')
        if name.startswith('/'):
            path = os.path.normpath(name)
        else:
            path = base if name == '' else os.path.normpath(base + '/' + name)
        return '/' + path.lstrip('/') if path.startswith('//') else path

    def count(self, kind, seconds):
        self.calls[kind] += 1
        self.call_seconds[kind] += seconds

    def line(self, text):
        event = EVENT.match(text)
        if not event:
            whole = WHOLE_PATH.match(text)
            if whole and int(whole[1]) == self.ui:
                self.whole_path[int(whole[2])] = whole[3]
            return
        pid, tid, time, side, call, rest = int(event[1]), int(event[2]), float(event[3]), event[4], event[5], event[6]
        if pid != self.ui:
            return
        if side == 'enter':
            args = {key: int(value, 16) for key, value in re.findall(r'(\w+): (0x[0-9a-f]+)', rest)}
            text_arg = re.search(r'"(.*)"', rest)
            args['text'] = text_arg.group(1) if text_arg else ''
            flags = re.search(r'flags: ([A-Z_|0-9x]+)', rest)
            args['flag_names'] = flags.group(1) if flags else ''
            if call == 'openat' and tid in self.whole_path:
                args['text'] = self.whole_path.pop(tid)
            self.pending[tid] = (call, time, args)
            return
        if tid not in self.pending:
            return
        call, start, args = self.pending.pop(tid)
        result = re.match(r'(0x[0-9a-f]+)', rest)
        result = int(result[1], 16) if result else 0
        if result >= 1 << 63:
            result -= 1 << 64
        dfd = args.get('dfd', 0) & 0xFFFFFFFF
        dfd = -100 if dfd == AT_FDCWD else dfd
        handler = getattr(self, 'on_' + call, None)
        if handler:
            handler(tid, start, time - start, dfd, args, result)
        elif tid == self.ui:
            self.count(call, time - start)

    def on_openat(self, tid, start, seconds, dfd, args, fd):
        path = self.absolute(dfd, args['text'])
        if fd >= 0:
            self.fd_path[fd] = path
        folder = 'O_DIRECTORY' in args['flag_names'] and 'O_PATH' not in args['flag_names'] and \
            '0x200000' not in args['flag_names']
        if tid == self.ui:
            self.count('openat of a folder it lists' if folder else 'openat, other', seconds)
            if folder and fd >= 0:
                listing = {'time': start, 'path': path, 'statuses': 0, 'seconds': seconds, 'reads': 0,
                           'checked': start - self.last_check.get(path, -1) < 0.002}
                self.listings.append(listing)
                self.listing_of_fd[fd] = listing
        elif folder and fd >= 0:
            read = {'time': start, 'end': start, 'path': path, 'fd': fd, 'statuses': 0, 'watch': None}
            self.worker_read[tid] = read
            self.worker_reads[path].append(read)

    def on_statx(self, tid, start, seconds, dfd, args, result):
        name, flags = args['text'], args.get('flags', 0)
        if tid != self.ui:
            read = self.worker_read.get(tid)
            if read and dfd == read['fd'] and name:
                read['statuses'] += 1
                read['end'] = start + seconds
            return
        listing = self.listing_of_fd.get(dfd)
        if name == '':
            kind = 'statx of an open folder'
        elif listing and '/' not in name and self.fd_path.get(dfd) == listing['path']:
            kind = 'statx by bare name (its own listing)'
            listing['statuses'] += 1
            listing['seconds'] += seconds
        elif flags & AT_SYMLINK_NOFOLLOW and dfd == -100 and name.startswith('/'):
            kind = 'statx by whole path, not following links (is it an alias?)'
        elif flags & AT_SYMLINK_NOFOLLOW:
            kind = 'statx by path of an entry, status older than 100 ms'
            folder = os.path.dirname(self.absolute(dfd, name))
            self.reread[folder] += 1
            self.reread_seconds[folder] += seconds
        else:
            kind = 'statx by path, following links'
            self.last_check[self.absolute(dfd, name)] = start
        self.count(kind, seconds)

    def on_getdents64(self, tid, start, seconds, dfd, args, result):
        if tid == self.ui:
            self.count('getdents64', seconds)
            listing = self.listing_of_fd.get(args.get('fd', -1))
            if listing:
                listing['seconds'] += seconds
                listing['reads'] += 1

    def on_inotify_add_watch(self, tid, start, seconds, dfd, args, watch):
        read = self.worker_read.get(tid)
        if read:
            read['watch'] = watch >= 0

    def reason(self, listing, listed_before, listed_paths):
        path = listing['path']
        if listing['reads'] == 0:
            return 'opened only for its identity (a folder reached again through a link)'
        if listed_before:
            return 'listed again (it changed during the walk)'
        reads = [read for read in self.worker_reads.get(path, []) if read['time'] < listing['time']]
        if not reads:
            parent = os.path.dirname(path)
            if parent in listed_paths:
                return 'never read ahead; its parent was listed by the walk itself'
            if parent in self.worker_reads:
                return 'never read ahead; its parent was read ahead'
            return 'never read ahead; its parent was not read either (a scan root, or reached through a link)'
        read = reads[-1]
        if read['statuses'] >= ENTRIES_IN_ONE_LISTING:
            return f'more entries than one read ahead holds ({ENTRIES_IN_ONE_LISTING})'
        if read['end'] > listing['time']:
            return 'read ahead still under way when the walk came'
        if listing['time'] - read['time'] > STATUS_MAX_AGE:
            return 'read ahead more than 100 ms before the walk came'
        if read['watch'] is None:
            return 'not watched: not on a notifying file system'
        if read['watch'] is False:
            return 'not watched: inotify_add_watch failed'
        if listing['checked']:
            return 'read ahead, complete, fresh, watched: its watch told of a change, or its path led elsewhere'
        return 'read ahead, complete, fresh, watched, but no longer held when the walk came'

    def report(self, apart):
        print('The walk\'s thread during the scan: calls, ms, us each')
        for kind, calls in self.calls.most_common():
            seconds = self.call_seconds[kind]
            print(f'  {kind:55s} {calls:9d} {seconds * 1e3:9.1f} {seconds / calls * 1e6:7.2f}')
        folders, entries, seconds = collections.Counter(), collections.Counter(), collections.Counter()
        examples = collections.defaultdict(list)
        listed_paths = {listing['path'] for listing in self.listings if listing['reads']}
        seen = set()
        for listing in self.listings:
            why = self.reason(listing, listing['path'] in seen, listed_paths)
            if listing['reads']:
                seen.add(listing['path'])
            if listing['path'].startswith(tuple(apart)):
                why = '(apart) ' + why
            folders[why] += 1
            entries[why] += listing['statuses']
            seconds[why] += listing['seconds']
            examples[why].append((listing['statuses'], listing['path']))
        print('\nFolders the walk listed itself, by reason: folders, entries whose status it read, ms of its '
              'openat, getdents64 and statx for them; the biggest')
        for why, count in folders.most_common():
            print(f'  {why:95s} {count:6d} {entries[why]:8d} {seconds[why] * 1e3:8.1f}')
            for statuses, path in sorted(examples[why], reverse=True)[:5]:
                print(f'      {statuses:8d} {path[:120]}')
        total = sum(self.reread.values())
        print(f'\nEntry statuses read again by path, older than 100 ms: {total} '
              f'({sum(self.reread_seconds.values()) * 1e3:.1f} ms); by folder:')
        for folder, count in self.reread.most_common(12):
            print(f'  {count:8d} {self.reread_seconds[folder] * 1e3:8.1f} ms  {folder[:120]}')
        reads = sum(len(list_) for list_ in self.worker_reads.values())
        print(f'\nFolders read ahead by the workers: {reads} reads of {len(self.worker_reads)} folders; '
              f'listed by the walk itself: {len(self.listings)}')


def main():
    census = Census(int(sys.argv[2]))
    with open(sys.argv[1], errors='replace') as trace:
        for text in trace:
            census.line(text)
    census.report(sys.argv[3:])


if __name__ == '__main__':
    main()
