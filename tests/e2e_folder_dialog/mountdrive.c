/* Adds or removes a drive letter of the Wine prefix while programs run, as
 * Wine's own drive configuration does: through the mount manager, which
 * then broadcasts the device change to every top-level window.
 *
 *   mountdrive.exe LETTER fixed|removable|cdrom|remote UNIX_FOLDER
 *   mountdrive.exe LETTER -
 *
 * A removable drive whose folder does not exist is a drive without a
 * medium. The label and serial of a drive come from the files
 * .windows-label and .windows-serial in its folder.
 *
 * The request is Wine's own (the mount manager's "set unix drive"). The
 * mount manager runs among the services, and its broadcast does not reach
 * the user's windows here; so this program sends the volume's arrival or
 * removal to them itself, as Windows does. */
#include <stdio.h>
#include <string.h>
#include <windows.h>
#include <dbt.h>

struct unix_drive {
    ULONG size;
    ULONG type;
    ULONG fs_type;
    DWORD serial;
    ULONGLONG unix_dev;
    WCHAR letter;
    USHORT mount_point_offset;
    USHORT device_offset;
    USHORT label_offset;
};

#define SET_UNIX_DRIVE CTL_CODE(0x6D, 32, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS)

static int usage(void) {
    fprintf(stderr, "usage: mountdrive.exe LETTER fixed|removable|cdrom|remote UNIX_FOLDER | LETTER -\n");
    return 2;
}

int main(int argc, char** argv) {
    static char request[sizeof(struct unix_drive) + MAX_PATH * 4];
    struct unix_drive* drive = (struct unix_drive*)request;
    if (argc < 3) return usage();
    char letter = argv[1][0] | 0x20;
    if (letter < 'a' || letter > 'z' || argv[1][1]) return usage();
    memset(request, 0, sizeof request);
    drive->letter = (WCHAR)letter;
    drive->size = sizeof *drive;
    if (strcmp(argv[2], "-") != 0) {
        static const struct {
            const char* name;
            ULONG type;
        } types[] = {
            {"fixed", DRIVE_FIXED}, {"removable", DRIVE_REMOVABLE}, {"cdrom", DRIVE_CDROM}, {"remote", DRIVE_REMOTE}};
        size_t i;
        if (argc != 4 || strlen(argv[3]) >= sizeof request - sizeof *drive) return usage();
        for (i = 0; i < sizeof types / sizeof types[0] && strcmp(types[i].name, argv[2]) != 0; ++i) {}
        if (i == sizeof types / sizeof types[0]) return usage();
        drive->type = types[i].type;
        drive->mount_point_offset = (USHORT)drive->size;
        strcpy(request + drive->size, argv[3]);
        drive->size += (ULONG)strlen(argv[3]) + 1;
    } else if (argc != 3) {
        return usage();
    }
    HANDLE manager = CreateFileW(L"\\\\.\\MountPointManager", GENERIC_READ | GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    if (manager == INVALID_HANDLE_VALUE) {
        fprintf(stderr, "mountdrive: the mount manager cannot be opened (error %lu)\n", GetLastError());
        return 1;
    }
    DWORD returned = 0;
    if (!DeviceIoControl(manager, SET_UNIX_DRIVE, request, drive->size, NULL, 0, &returned, NULL)) {
        fprintf(stderr, "mountdrive: drive %c: was not changed (error %lu)\n", letter, GetLastError());
        CloseHandle(manager);
        return 1;
    }
    CloseHandle(manager);

    DEV_BROADCAST_VOLUME volume;
    memset(&volume, 0, sizeof volume);
    volume.dbcv_size = sizeof volume;
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    volume.dbcv_unitmask = 1u << (letter - 'a');
    const WPARAM event = strcmp(argv[2], "-") != 0 ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE;
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(HWND_BROADCAST, WM_DEVICECHANGE, event, (LPARAM)&volume, SMTO_ABORTIFHUNG, 5000,
                             &answer)) {
        fprintf(stderr, "mountdrive: the device change was not broadcast (error %lu)\n", GetLastError());
        return 1;
    }
    return 0;
}
