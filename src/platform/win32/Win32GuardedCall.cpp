// The guarded call is a small assembly routine that registers an exception
// frame of its own on the thread's SEH chain (fs:[0]) around the call. Its
// handler runs only for exceptions that the hook left unhandled; it unwinds
// the hook's frames with RtlUnwind, as a compiler's __except block would,
// and resumes in the routine's epilogue with the frame's saved EBP.
//
// The system accepts a handler that an image's SafeSEH table does not list
// only when the image has no such table, which holds for what MinGW links
// (no load configuration, no NO_SEH flag).
//
// Not covered: a C++ exception of a GCC-built library. Its unwinder knows
// only the library's own frames, finds no handler there and ends the
// process through std::terminate before any SEH frame is asked. C++
// exceptions of MSVC-built libraries are structured exceptions
// (E06D7363) and come back as "External exception E06D7363".
//
// A stack overflow comes back once: the system's guard page below the
// stack is used up by it and is not put back, so a second one ends the
// process (restoring it needs _resetstkoflw, which older systems' C
// runtime lacks).
#include "platform/win32/Win32Api.h"

#include <string>
#include <vector>

#include "common/Errors.h"
#include "platform/win32/Win32GuardedCall.h"

namespace {

struct GuardState {
    DWORD faulted;
    DWORD code;
    DWORD address;
    DWORD accessKind;  // access violations: 0 read, 1 write, 8 execute
    DWORD accessAddress;
};

}  // namespace

extern "C" {
std::uint32_t __cdecl HbxGuardedCall(const void* entry, const std::uint32_t* args, std::uint32_t count,
                                     GuardState* state);
void __cdecl HbxGuardResume(void* frame) __attribute__((noreturn));
// Only the assembly below refers to it, which the compiler does not read.
EXCEPTION_DISPOSITION __cdecl HbxGuardHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT* context, void* dispatcher)
    __attribute__((used));
}

// Frame layout below the saved EBP: EBX, ESI, EDI, then the registration
// record { prev, handler, state, saved EBP } at EBP-28.
asm(R"(
    .text
    .globl _HbxGuardedCall
_HbxGuardedCall:
    pushl %ebp
    movl  %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    pushl %ebp
    pushl 20(%ebp)
    pushl $_HbxGuardHandler
    pushl %fs:0
    movl  %esp, %fs:0
    movl  16(%ebp), %ecx
    movl  12(%ebp), %esi
1:
    testl %ecx, %ecx
    jz    2f
    decl  %ecx
    pushl (%esi,%ecx,4)
    jmp   1b
2:
    call  *8(%ebp)
_HbxGuardLeave:
    movl  -28(%ebp), %ecx
    movl  %ecx, %fs:0
    leal  -12(%ebp), %esp
    popl  %edi
    popl  %esi
    popl  %ebx
    popl  %ebp
    ret

    .globl _HbxGuardResume
_HbxGuardResume:
    movl  4(%esp), %eax
    movl  12(%eax), %ebp
    movl  %eax, %esp
    xorl  %eax, %eax
    jmp   _HbxGuardLeave
)");

extern "C" EXCEPTION_DISPOSITION __cdecl HbxGuardHandler(EXCEPTION_RECORD* record, void* frame, CONTEXT*, void*) {
    if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
    auto* state = reinterpret_cast<GuardState*>(static_cast<DWORD*>(frame)[2]);
    state->faulted = 1;
    state->code = record->ExceptionCode;
    state->address = reinterpret_cast<DWORD>(record->ExceptionAddress);
    if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2) {
        state->accessKind = static_cast<DWORD>(record->ExceptionInformation[0]);
        state->accessAddress = static_cast<DWORD>(record->ExceptionInformation[1]);
    }
    // Lets the hook's own frames run their unwind handlers and leaves our
    // registration at the head of the chain.
    RtlUnwind(frame, nullptr, record, nullptr);
    HbxGuardResume(frame);
}

namespace harbex::platform::win32 {

namespace {

// Eight upper-case digits, as "%08lX" writes them; by hand, because
// snprintf would bring the C library's whole formatter, floating point and
// all, into every program for this one use.
std::string Hex(DWORD value) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text(8, '0');
    for (int i = 7; i >= 0; --i, value >>= 4) text[std::size_t(i)] = kDigits[value & 15];
    return text;
}

std::string ExceptionMessage(const GuardState& state) {
    switch (state.code) {
        case EXCEPTION_ACCESS_VIOLATION: {
            const char* kind = state.accessKind == 1 ? "Write of" : state.accessKind == 8 ? "Execution of" : "Read of";
            return "Access violation at address " + Hex(state.address) + ". " + kind + " address " +
                   Hex(state.accessAddress);
        }
        case EXCEPTION_INT_DIVIDE_BY_ZERO: return "Division by zero";
        case EXCEPTION_INT_OVERFLOW: return "Integer overflow";
        case EXCEPTION_FLT_DIVIDE_BY_ZERO: return "Floating point division by zero";
        case EXCEPTION_FLT_OVERFLOW: return "Floating point overflow";
        case EXCEPTION_FLT_UNDERFLOW: return "Floating point underflow";
        case EXCEPTION_FLT_INVALID_OPERATION: return "Invalid floating point operation";
        case EXCEPTION_STACK_OVERFLOW: return "Stack overflow";
        case EXCEPTION_PRIV_INSTRUCTION: return "Privileged instruction";
        case EXCEPTION_ILLEGAL_INSTRUCTION: return "Illegal instruction";
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "Range check error";
        case EXCEPTION_IN_PAGE_ERROR: return "In-page error at address " + Hex(state.address);
        default: return "External exception " + Hex(state.code);
    }
}

}  // namespace

std::uint32_t GuardedStdcall(const void* entry, std::initializer_list<std::uint32_t> args) {
    std::vector<std::uint32_t> values(args);
    GuardState state{};
    std::uint32_t result = HbxGuardedCall(entry, values.data(), static_cast<std::uint32_t>(values.size()), &state);
    if (state.faulted) throw EHarbex(ExceptionMessage(state));
    return result;
}

}  // namespace harbex::platform::win32
