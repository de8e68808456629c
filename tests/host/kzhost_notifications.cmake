# Runs kzhost headless on the test plug-in in a fresh demo installation and checks the
# notifications it prints, and that the plug-in exports GetController only.
# Variables: KZHOST, KZAPPSERVER, PLUGIN, DEMO_INSTALL, WORK.

file(REMOVE_RECURSE "${WORK}")
execute_process(
    COMMAND bash "${DEMO_INSTALL}" --kzappserver "${KZAPPSERVER}" "${WORK}/install"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "demo-install failed (${rc}):\n${out}\n${err}")
endif()

function(run_host expected_rc expected_lines)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env "KZN_REGISTRY=${WORK}/install/registry.ini"
                "KZN_PASSWORD=${PASSWORD}" "${KZHOST}" ${ARGN}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL expected_rc)
        message(FATAL_ERROR "kzhost ${ARGN} exited with ${rc}, expected ${expected_rc}:\n${out}\n${err}")
    endif()
    string(REGEX MATCHALL "notify 0x[0-9a-f]+" seen "${out}")
    if(NOT "${seen}" STREQUAL "${expected_lines}")
        message(FATAL_ERROR "kzhost ${ARGN}: notifications\n  ${seen}\nexpected\n  ${expected_lines}\n"
                            "output:\n${out}\n${err}")
    endif()
endfunction()

# The demo password of KZ, the default user, unless a run says otherwise.
set(PASSWORD "kz-demo")
# Shown, then closed right away: created, shown, closed, destroyed.
run_host(0 "notify 0x100;notify 0x110;notify 0x140;notify 0x130"
         --headless --close-after-show --install "${WORK}/install" --user KZ --company KZN
         --open-mode 3 --start-param "MA001='ADM'" "${PLUGIN}")
# Without the option the run lasts while the program has messages; this one has none.
run_host(0 "notify 0x100;notify 0x110;notify 0x140;notify 0x130"
         --headless --install "${WORK}/install" "${PLUGIN}")
# A modal run: the headless responder closes the window, then the host closes the program.
run_host(0 "notify 0x100;notify 0x110;notify 0x140;notify 0x120;notify 0x140;notify 0x130"
         --headless --modal --install "${WORK}/install" "${PLUGIN}")
# Refused sign-in, missing plug-in, no graphical back end: no notifications, non-zero exits.
run_host(2 "" --headless --install "${WORK}/install" --user OLDUSER "${PLUGIN}")
run_host(2 "" --headless --install "${WORK}/install" --user DS "${PLUGIN}")
# The password from a file; none at all headless is refused before anything runs.
file(WRITE "${WORK}/ds.pw" "ds-demo\n")
set(PASSWORD "")
run_host(0 "notify 0x100;notify 0x110;notify 0x140;notify 0x130"
         --headless --install "${WORK}/install" --user DS --password-file "${WORK}/ds.pw"
         "${PLUGIN}")
run_host(2 "" --headless --install "${WORK}/install" "${PLUGIN}")
run_host(2 "" --headless --install "${WORK}/install" --password-file "${WORK}/none.pw" "${PLUGIN}")
set(PASSWORD "kz-demo")
run_host(2 "" --headless --install "${WORK}/install" "${WORK}/install/C_PKG/NONE01C.so")
run_host(3 "" --install "${WORK}/install" "${PLUGIN}")

# A scripted run against the real server process: the program signed in through its data
# module (its caption comes from the program register and the company's short name), and the
# script drives its window.
file(WRITE "${WORK}/greet.kzs"
     "show frmTst.Caption\nfocus edtName\ntype Ann\nanswer no\nclick btnGreet\n"
     "show lblAnswer.Caption\ndump grdMain\nfocus grdMain\nanswer no\nkey Ctrl+F2\n"
     "click NG\nkey Ctrl+F\nclose\n")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "KZN_REGISTRY=${WORK}/install/registry.ini"
            "KZN_PASSWORD=kz-demo" "${KZHOST}" --headless --install "${WORK}/install"
            --script "${WORK}/greet.kzs" "${PLUGIN}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
# grdMain shows the program's main table as its data module formats it.
# The system columns stay hidden until the user manages the fields; Ctrl+F2 exports the rows to
# an .xls file under the user's folder and asks whether to open it; the grid view is saved for
# the user; Ctrl+F opens the quick search on the grid.
foreach(expected "frmTst.Caption = 测试查询作业[KZN演示公司]" "dialog confirmation"
                 "lblAnswer.Caption = no" "USD\t美元\t4\t2\t4\t2\t7.100\tUS Dollar\n"
                 "/c_data/KZ/TSTQ01_" "是否打开文档?" "dialog form 快速定位 | TfrmSearchDlg")
    string(FIND "${out}" "${expected}" at)
    if(NOT rc EQUAL 0 OR at EQUAL -1)
        message(FATAL_ERROR "scripted run (${rc}): expected \"${expected}\" in\n${out}\n${err}")
    endif()
endforeach()

file(GLOB exported "${WORK}/install/c_data/KZ/TSTQ01_*.xls")
file(GLOB views "${WORK}/install/c_Data/KZ/TSTQ01C.ugs")
list(LENGTH exported exports)
if(NOT exports EQUAL 1 OR NOT views)
    message(FATAL_ERROR "scripted run: expected one export and the user's grid view, found "
                        "\"${exported}\" and \"${views}\"")
endif()
file(SIZE "${exported}" size)
if(size LESS 512)
    message(FATAL_ERROR "scripted run: the export ${exported} holds ${size} bytes")
endif()

# The host's attachment window, driven by a script inside the program's run: a file chosen in
# the file dialog is added to the current currency, opened (written to the user's folder) and
# removed after the confirmation; then the document service checks the demo note out.
file(WRITE "${WORK}/上传.txt" "upload line 1\nline 2\n")
file(WRITE "${WORK}/attach.kzs"
     "click btnAttach\ndump grdFiles\nanswer ${WORK}/上传.txt\nclick btnAdd\ndump grdFiles\n"
     "click btnOpen\nshow lblStatus.Caption\nanswer yes\nclick btnRemove\ndump grdFiles\n"
     "close\nclick btnDocument\nshow lblAnswer.Caption\nclose\n")
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env "KZN_REGISTRY=${WORK}/install/registry.ini"
            "KZN_PASSWORD=kz-demo" "${KZHOST}" --headless --install "${WORK}/install"
            --script "${WORK}/attach.kzs" "${PLUGIN}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(header "序号\t文件名\t用户\t日期\t时间\n")
set(opened "${WORK}/install/c_data/KZ/attach/TSTQ01/0001_上传.txt")
set(note "${WORK}/install/c_data/KZ/docs/NOTE-0002_0001_Release notes.txt")
foreach(expected "dialog form 附件 - TSTQ01 [EUR] | TAttachmentForm\n${header}dialog open"
                 "${header}0001\t上传.txt\tKZ\t" "lblStatus.Caption = 已打开 ${opened}\n"
                 "确定删除附件 0001 上传.txt 吗?\n${header}lblAnswer"
                 "lblAnswer.Caption = checked out ${note}\n")
    string(FIND "${out}" "${expected}" at)
    if(NOT rc EQUAL 0 OR at EQUAL -1)
        message(FATAL_ERROR "attachment run (${rc}): expected \"${expected}\" in\n${out}\n${err}")
    endif()
endforeach()
file(READ "${opened}" fetched)
file(READ "${note}" checked_out)
if(NOT fetched STREQUAL "upload line 1\nline 2\n" OR NOT checked_out MATCHES "^Release notes\n")
    message(FATAL_ERROR "attachment run: the files written are \"${fetched}\" and \"${checked_out}\"")
endif()

# The plug-in's dynamic symbols: GetController is the only function it defines.
find_program(NM nm)
if(NM)
    execute_process(COMMAND "${NM}" -D --defined-only "${PLUGIN}" OUTPUT_VARIABLE symbols)
    string(REGEX MATCHALL "[0-9a-f]+ [TW] [^\n]+" functions "${symbols}")
    list(TRANSFORM functions REPLACE "^[0-9a-f]+ [TW] " "")
    list(REMOVE_ITEM functions _init _fini)
    if(NOT "${functions}" STREQUAL "GetController")
        message(FATAL_ERROR "the plug-in exports more than GetController: ${functions}")
    endif()
endif()
