<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CategoryRules</name>
    <message>
        <source>it cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is larger than %1 MB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is not a text file (control character U+%1 on line %2)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CmdMng</name>
    <message>
        <source>Edit failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo failed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Busy: the running edits must end first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo failed, taken off the undo list: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo failed, taken off the redo list: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DFVAvgHashTableWidget2</name>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReNumber ...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DFVBTableWidget22</name>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReNumber ...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DFVOpenCVTableWidget2</name>
    <message>
        <source>View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReNumber ...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgDirEdit</name>
    <message>
        <source>Tree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prev</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Put the selected name in front of the folder&apos;s name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use the selected name as the folder&apos;s name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Put the selected name after the folder&apos;s name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Attention</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Selected Item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a folder name</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgFileRenameDetailBase</name>
    <message>
        <source>DlgFileRenameDetailBase</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prefix</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Digit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sample</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>From</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Order</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Asc</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Des</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ascii</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Num</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgFileView2Base</name>
    <message>
        <source>DlgFileView</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DirA :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DirB :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>└&gt;</source>
        <comment>dirA_pdname_st</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>↓</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;┘</source>
        <comment>dirA_pdname_ed</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Del A,B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete A at Left click, Delete B at Right click</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&gt;&gt;</source>
        <comment>moveDirA2B</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;&lt;</source>
        <comment>moveDirB2A</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>└&gt;</source>
        <comment>dirB_pdname_st</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;┘</source>
        <comment>dirB_pdname_ed</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CurDirA :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CurDirB :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>└&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;┘</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;-&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>┌&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;┐</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FileListA :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FileListB :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&gt;&gt;</source>
        <comment>moveFileA2B</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;&lt;</source>
        <comment>moveFileB2A</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LvUp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Level Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LvDown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Level Down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgFileViewPairBase</name>
    <message>
        <source>Thumb</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SimV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Another</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>full path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>parent dir name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>current dir name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>insert parent dir-name at start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>set parent dir-name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>insert parent dir-name at end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>delete dir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>move dir other folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rename dir-name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>insert DirA name at start (A2B)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>insert DirA name at end (A2B)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>swap dir-name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>insert DirB name at start (B2A)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>insert DirB name at end (B2A)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>move file other folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Info Detail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View Thumbnail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thumbnail Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom Size ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Custom Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Double Click View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Same Index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pair Index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Free</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FileListA : %1 file(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FileListB : %1 file(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FileListA : %1 file(s), %2 byte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FileListB : %1 file(s), %2 byte</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FileListA :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FileListB :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be used as a name: give one file or folder name, without &quot;/&quot; or &quot;\&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FileName=</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename(overlap)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>val=</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not sequence number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sequence number start 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sequence number start %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not incr number from before line</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exist only left side</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exist only right side</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left : Right = %1 : %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>insert parent dir-name at start</source>
        <comment>[!-&gt;], DirA</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>set parent dir-name</source>
        <comment>[V], DirA</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>insert parent dir-name at end</source>
        <comment>[&lt;-!], DirA</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>delete dir</source>
        <comment>[Delete], DirA</comment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgGroupSelect</name>
    <message>
        <source>(NULL)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgGroupSelectBase</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgImageList</name>
    <message>
        <source>10%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>25%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>50%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>75%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>125%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>150%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>200%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>400%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>800%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>1600%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>2400%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>3200%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>6400%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>withinW</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>withinH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>withinWxH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move-R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom-R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Page-R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>text only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>icon only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>icon &amp; text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Dir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View Button Frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ON/OFF Button Frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ListType ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>filename only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>file image only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>filename and file image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IconSize ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prev</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prave Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>End Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort Ascii</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort FileName with ASCII</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort FileName with NUMBER</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotate ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mouse Click Act ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mouse Wheel Act ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mouse Wheel Sensitive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Mouse Wheel Sensitive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Out of memory: %1 x %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All (*.*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rate=</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgImageListBase</name>
    <message>
        <source>DlgImageList</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set List View Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Icon Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>| &lt;-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jump Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Prev</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-&gt; |</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Jump End</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Zoom Rate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Rot Angle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Mouse Click Action</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Mouse Wheel Action</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgImageViewer</name>
    <message>
        <source>x1/8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>x1/4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>x1/2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>x1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>x2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>x4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>x8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Out of memory: %1 x %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Low Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Not Found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Context Menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redraw</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zoom Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit Window Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit ImageA Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fit ImageB Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotate 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotate 90</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotate 180</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rotate 270</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mirror LR</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mirror UD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ImageA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ImageB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CompImage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Diff Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Xor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Xor x2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Xor x4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Xor x8</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Command Buttons</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid Action</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please Select Menu on ImageA or ImageB.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgImageViewerBase</name>
    <message>
        <source>DlgImageView</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Del A,B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ImageA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ImageB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FileSize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ImageSize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Left Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LvUp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Level Up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LvDown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Level Down</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Right Image</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgQuery</name>
    <message>
        <source>Thumb</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Query File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No selected table row/cell</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DlgQueryBase</name>
    <message>
        <source>DlgQuery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thumbnail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Seleted Item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove All Item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmAvgHashFileResultBase</name>
    <message>
        <source>%1 [sec]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 loading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 saveing...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the selected node</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DlgImageViewer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Level +1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Level -1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Level ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FileA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FileB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level=</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lv (FileA)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lv (FileB)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lv (FileQ)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lv (Sim)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NewName=</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Selected, Update All Node.
Skip [0 ~ %1] = </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node Level +1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node Level -1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node Level ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Explorer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phage 2/2 Update Node...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phase 1/2 Check Exist end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phase 1/2 Check Exist...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Property</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Property of node,edge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Query</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReEdge Skip Index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReEdge stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReEdge...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReNode stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReNode...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename the one node</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename(overlap)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select dir base</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected / all edge &apos;s level +1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected / all edge &apos;s level -1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected / all edge &apos;s level set value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected / all node &apos;s level +1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected / all node &apos;s level -1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected / all node &apos;s level set value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set edge level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set node level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip [0 ~ %1] = </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sortable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ThumbA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ThumbB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ThumbQ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update All Node / Skip Index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>abnormal end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add target stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add target...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>app max size(%1 MB) end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>busy: wait for the running work to end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>search query...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>search query stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Info</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmBinFileResultBase</name>
    <message>
        <source>%1 [sec]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 loading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 saveing...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the selected node</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DlgImageViewer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Level +1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Level -1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Level ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FileA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FileB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level=</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lv (FileA)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lv (FileB)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lv (FileQ)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lv (Sim)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NewName=</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Selected, Update All Node.
Skip [0 ~ %1] = </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node Level +1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node Level -1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node Level ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Explorer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phage 2/2 Update Node...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phase 1/2 Check Exist end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phase 1/2 Check Exist...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Property</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Property of node,edge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Query</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReEdge Skip Index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReEdge stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReEdge...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReNode stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReNode...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename the one node</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename(overlap)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select dir base</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected / all edge &apos;s level +1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected / all edge &apos;s level -1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected / all edge &apos;s level set value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected / all node &apos;s level +1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected / all node &apos;s level -1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected / all node &apos;s level set value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set edge level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set node level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip [0 ~ %1] = </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sortable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ThumbA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ThumbB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ThumbQ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update All Node / Skip Index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>abnormal end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add target stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add target...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>app max size(%1 MB) end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>busy: wait for the running work to end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>diff feature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>same feature, diff fname</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>same feature, same fname</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>search query...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>search query stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was not moved: its folder %2 cannot be written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was not moved: the file or its target cannot be written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is back but cannot be read: it is not in the result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zip stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node delete end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node delete...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not in the result any more: nothing was deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 [sec] (stopped at %2 / %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>N:%1 / E:%2 / V:%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>N(trg):%1 / N(qry):%2 / E:%3 / V:%4</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmBinGroupResultBase</name>
    <message>
        <source>same md5, same fname, same dname</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>same md5, same fname, diff dname</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>same md5, diff fname</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>other include another</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>same part file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zip ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zip/UnZip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DlgFileView</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add target...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a group goes only to its own folder or beside the other group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zip confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unzip confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>from dir to zip, OK?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>from zip to dir, OK?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zip / unzip...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>zip: %1 done, %2 failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, %1 stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add target stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 [sec]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>abnormal end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>app max size(%1 MB) end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phase 1/2 Check Exist...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phase 1/2 Check Exist end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phage 2/2 Update Node...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReEdge Skip Index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip [0 ~ %1] = </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReEdge...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReEdge stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update All Node / Skip Index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Selected, Update All Node.
Skip [0 ~ %1] = </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReNode...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReNode stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>busy: wait for the running work to end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>could not move %1 back to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 not unzipped, unsafe members: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 not unzipped, members too large: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DirA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lv (DirA)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DirB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lv (DirB)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>reading the files of the group...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmDirCategory</name>
    <message>
        <source>Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CategoryFile :</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>use category file, or not</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>set category file from file dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>set target path from directory dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TargetDir(From) : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>set move to path from directory dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MoveTo : </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Categorize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>categorize folder in target dir, remake tree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MoveDir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>move dir, according to To-path in tree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PreView</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PerView Image files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Folder Name at current cell of Name column</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Group</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change group at current cell of Group column</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit To</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit to-path at current cell of To column</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DoubleClick Act Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Categorize folder in target, and remake tree</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load Category File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load Category File, and re-categorize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reload Category File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Read the category file again, and re-categorize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Category File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open category file in a text editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Target</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set target path, and recategorize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Target</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add target path, and recategorize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set TO Dir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set TO path from directory dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tree Sort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set enable/disable tree column</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Init</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Data Initiarize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Empty Dir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete empty folder in target dir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exe Move</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exe to Move Dir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Target Dir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Category File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CategoryFile (*.ctg);;All (*.*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lines left out:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed Make Dir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed Make Dir which target dir move to it.
Exe context menu,  &quot;Change To BaseDir&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed Make SubDir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed Make Dir,
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No editor could be started for %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 folder(s) left unplanned, see the log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename Dir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NewName=</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a folder name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot rename %1:
%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re-Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>please select term cell</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename ToPath</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an absolute folder path outside the folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move Dir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move Dir, OK ?
Moves cannot be undone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moved %1 folder(s).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 failed and stay in the plan.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stopped: %1 not moved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moves cannot be undone; every move is listed below.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No base folder: categorize first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 was not loaded: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmOpenCVFileResultBase</name>
    <message>
        <source>%1 [sec]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 loading...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 saveing...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the selected node</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DlgImageViewer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Level +1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Level -1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Level ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FileA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FileB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level=</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lv (FileA)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lv (FileB)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lv (FileQ)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lv (Sim)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NewName=</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Selected, Update All Node.
Skip [0 ~ %1] = </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node Level +1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node Level -1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node Level ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Explorer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phage 2/2 Update Node...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phase 1/2 Check Exist end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Phase 1/2 Check Exist...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Property</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Property of node,edge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Query</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReEdge Skip Index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReEdge stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReEdge...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReNode stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReNode...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename the one node</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename(overlap)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select dir base</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected / all edge &apos;s level +1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected / all edge &apos;s level -1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected / all edge &apos;s level set value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected / all node &apos;s level +1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected / all node &apos;s level -1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected / all node &apos;s level set value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set edge level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set node level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Skip [0 ~ %1] = </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sortable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ThumbA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ThumbB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ThumbQ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update All Node / Skip Index</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>abnormal end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add target stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>add target...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>app max size(%1 MB) end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>busy: wait for the running work to end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>search query...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>search query stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Info</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FrmResultBase</name>
    <message>
        <source>FrmResultBase</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>c1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>c2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MWTavoBase</name>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed make path; %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No mode with a result view is available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Don&apos;t Save Data
Really exit ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed Cahce Memory from on-memory.
Removed data, failed to convert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed On Memory from cache data.
Removed data, failed to convert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Target</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Self</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Search Self-Relation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Query</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Search Stored Data v.s. Query</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert Data to Other Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit the application</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;MatchMode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReFolder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Folders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save As ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open a data file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save As Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save the data As filename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save As Comp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as complete data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save As Use Cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save as use cache data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Recent Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear recent files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear data this mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear data all mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear cache data this mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Cache All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear cache data all mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Similar Result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output Result file of this mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Judge Similar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Result &amp; Right &amp; Simi, Output HISTGRAM</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo command</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select ALL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select All Item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReThumb</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re-thumbnail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReView</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re-view result</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReEdge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re-construct edge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReNode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re-construct node; delete node and update feature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ReTarget</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Re-construct node tree; ReNode + new Node</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Base Dir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Base Dir is use to view related path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repair Feature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Repair Feature at RE-Node</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feature Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FIRST</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First Image Feature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BOUND2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First,Second, (n-1), n Image Feature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FULL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Full Image Feature</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node Level +1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected / all node &apos;s level +1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node Level -1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected / all node &apos;s level -1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node Level ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected / all node &apos;s level set value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Level +1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected / all edge &apos;s level +1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Level -1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected / all edge &apos;s level -1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Level ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected / all edge &apos;s level set value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zip ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Zip/UnZip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resize Table RowCol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resize Table Cell Row and Col</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sim Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Complete Match</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Same MD5; fname; dname</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Same Cont, Diff DName</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Same MD5; fname, Diff dname</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Same Cont, Diff FName</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Same MD5, Diff fname</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other include Another</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Same Part</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Same a number of file&apos;s MD5</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Same MD5; fname</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sim Value Limit High ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set high sim value to view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sim Value Limit Low ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set low sim value to view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sim Value Limit Edge ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set low sim value to new edge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Level Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Filter (All)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Equal (Lv==x)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only equal level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Equal (Lv!=x)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only not equal level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Over (Lv&gt;=x)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only over level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Under (Lv&lt;=x)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only under level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Threshold ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Threshold</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Num Limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No-Limit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No limit number of view edge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max %1 view edges</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>user set maximun value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Absorute</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Relation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Trem</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Terminate</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node Comp</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inverse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Inverse order</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dir/File Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dir/File Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node Level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dir/File timestump</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dir/File size [KB]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node Level Filter</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Equal Both (LvA==LvB)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only equal both node level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Equal Both (LvA!=LvB)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only not equal both node level</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View column</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ThumbA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Visible Column of Thumbnail A-side</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NodeA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Visible Column of Node A-side</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lv (NodeA)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Visible Column of Level A-side</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ThumbB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Visible Column of Thumbnail B-side</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NodeB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Visible Column of Node B-side</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lv (NodeB)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Visible Column of Level B-side</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sim</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Visible Column of Similar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lv (Sim)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Visible Column of Level Similar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thumbnail</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View Thumbnail ON/OFF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thumbnail Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Custom Size ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Custom Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Info</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Option</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Num of NE Max ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Num of Max from Node to Edge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Union Dust</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Use Union Dust Box / User Dust Box on Every Drive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Dust Path ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set dust path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Dustbox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete file and dir in dustbox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear Dustbox At End</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete file and dir in dustbox at end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Limit Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Limit safe memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Num Thread ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Num Thread</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto Resize Table RC</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto resize table cell row and col</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Font ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Application Font</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Default Option</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Return Default Option</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Option</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save option</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max App Size [MB] ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Application Max Memory Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cache Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Use Cache Memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cache Path ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Cache Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cache App Size [MB] ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Threshold Memory, which use cache</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cache Block Num ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set Num of Cache Block, which is node per 1 cache file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FileView</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show FileView</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ImageView</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show ImageView</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Doc(HTML) ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open doc/index.html on Browser</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Qt ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the Qt library&apos;s About box</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>License Agreement (Qt/LGPL) ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open license_LGPL.txt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>License Agreement (OpenCV/BSD) ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open license_OpenCV.txt</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View Application Version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Context Menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode Bin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mode OpenCV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MatchMode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ViewSimType</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete follow path, OK ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>... and more (%1 dirs)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear dustbox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete paths...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Abort Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>... and more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed rm dir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to Delete Path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TavoData (*%1);;All (*.*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>will be loading without save. continue ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load file name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save file name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overwirte OK ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reject</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Now add targeting ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sim Value Limit High ... (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set high sim value to view, change from %1 to ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sim Value Limit Low ... (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set low sim value to view, change from %1 to ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sim Value Limit Edge ... (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Set low sim value to new edge, change from %1 to ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Equal (Lv==%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only equal level %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Equal (Lv!=%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only not equal level %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Over (Lv&gt;=%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only over level %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Under (Lv&lt;=%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Only under level %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Threshoold ... (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Threshold from %1 to ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Num Limit (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge Num Limit (inf)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Threshold ... (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Thumbnail Size (%1x%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Num of NE Max ... (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max App Size [MB] ... (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cache App Size [MB] ... (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cache Block Num ... (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Num Thread ... (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path (abc, xyz)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dir/File Path (abc, xyz)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name (abc, xyz)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dir/File Name (abc, xyz)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level (small, big)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node Level (small, big)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date (old, new)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dir/File timestump (old, new)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size (small, big)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dir/File size (small, big)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Path (xyz, abc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dir/File Path (xyz, abc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name (xyz, abc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dir/File Name (xyz, abc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Level (big, small)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node Level (big, small)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date (new, old)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dir/File timestump (new, old)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size (big, small)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dir/File size (big, small)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  %1 / %2, rest %3, past %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>csv (*.csv);;All (*.*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing result list...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed save file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed save file, %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Result file name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right file name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Similar file name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing histogram...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Found doc/index.html</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Found %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version Infomation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tavo%1 Version %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Now converting or searching ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DataTr...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not Empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dir is not empty
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>delete of all dirs and files at exit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Num NE Max</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>val=</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>App MEM Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>val[MB]=</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cache App Size</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cache Block Num</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Num Thread</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select dust path</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This folder can not be a dust folder:
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder is not empty:
%1
Its contents are deleted at the next clear of the dustbox. Use it ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to move the cache to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Can not return to user&apos;s setting.
Dose it return default option ?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sim value limit view</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>val[%]=</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sim value limit edge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edge filter level value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Node filter level value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Limit number of view edge</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Max=</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Closing: waiting for the running work to stop ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Now running a job: change the mode when it has ended</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 [sec] (stopped at %2 / %3)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 [sec]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No program could open %1 (install xdg-open, or set a browser with BROWSER_PATH)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The browser %1 could not be started</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No program could open %1 (install xdg-open)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Md5PairOps</name>
    <message>
        <source>Left : Right = %1 : %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Mode</name>
    <message>
        <source>BF Node Rename to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CF Node Rename to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BF Node Delete %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CF Node Delete %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BG File Rename from %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OpenCVG File Rename from %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BG FileList Rename from %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OpenCVG FileList Rename from %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BG File Delete %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OpenCVG File Delete %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BG File Move %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OpenCVG File Move %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BG Dir Rename to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OpenCVG Dir Rename to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BG Dir Delete %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OpenCVG Dir Delete %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BG Dir Swap %1 and %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OpenCVG Dir Swap %1 and %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BF Node List Rename to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CF Node List Rename to %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModeSlot</name>
    <message>
        <source>File - EIGEN keypoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every file, Compare the grid histogram of its EIGEN keypoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File - Harris keypoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every file, Compare the grid histogram of its Harris keypoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File - FAST keypoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every file, Compare the grid histogram of its FAST keypoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File - STAR keypoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every file, Compare the grid histogram of its STAR keypoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File - SURF keypoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every file, Compare the grid histogram of its SURF keypoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File - MSER keypoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every file, Compare the grid histogram of its MSER keypoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File - ORB keypoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every file, Compare the grid histogram of its ORB keypoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder - SURF keypoints (plain)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every folder, Compare SURF keypoints of its first file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder - SURF keypoints (full)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every folder, Compare SURF keypoints of all its files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder/ZIP - SURF keypoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every folder or zip, Compare SURF keypoints of its files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File - BRISK keypoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every file, Compare the grid histogram of its BRISK keypoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder/ZIP - FAST keypoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every folder or zip, Compare FAST keypoints of its files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder/ZIP - MSER keypoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every folder or zip, Compare MSER keypoints of its files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder/ZIP - ORB keypoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every folder or zip, Compare ORB keypoints of its files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder/ZIP - BRISK keypoints</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every folder or zip, Compare BRISK keypoints of its files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File - AvgHash (average hash)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every file, Compare the average hash of the image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Folder/ZIP - AvgHash (average hash)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every folder or zip, Compare the average hashes of its images</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Tavo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File-Binary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every file, Compare MD5 of file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dir-Binary (Plain Check)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every dir, Compare MD5 of 1st file in the dir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dir-Binary (Full)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every dir, Compare MD5 of all files in the dir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File-Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every file, Compare full color feature of file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dir-Color (Plain Check)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every dir, Compare full color feature of 1st file in the dir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Dir-Color (Full)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eery dir, Compare full color feature of all files in the dir</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DirZip-Binary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every dir/zip, Compare MD5 of the dir/zip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DirZip-Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every dir/zip, Compare full color feature of the dir/zip</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DirZip-</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File-AvgHash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every file, Compare AvgHash of file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DirZip-AvgHash</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Every dir/zip, Compare AvgHash of the dir/zip</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ThreadBinLoad</name>
    <message>
        <source>ERR UnSupport Format %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ERR Failed Open File %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 load end</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ThreadDataLoad</name>
    <message>
        <source>ERR UnSupport Format %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ERR Failed Open File %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 load abort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 load end</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ThreadDataSave</name>
    <message>
        <source>ERR Failed Write File %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 save abort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 save end</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ThreadDataSaveCSV</name>
    <message>
        <source>ERR Failed Write File %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 save abort</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 save end</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ThreadLegacyLoad</name>
    <message>
        <source>ERR UnSupport Format %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ERR Failed Open File %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 load end</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 load abort</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
