<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>CategoryRules</name>
    <message>
        <source>it cannot be read</source>
        <translation>読み込めません</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <source>it is larger than %1 MB</source>
        <translation>%1 MB より大きいファイルです</translation>
    </message>
    <message>
        <source>it is not a text file (control character U+%1 on line %2)</source>
        <translation>テキストファイルではありません (%2 行目に制御文字 U+%1)</translation>
    </message>
</context>
<context>
    <name>CmdMng</name>
    <message>
        <source>Edit failed: %1</source>
        <translation>編集に失敗しました: %1</translation>
    </message>
    <message>
        <source>Undo failed: %1</source>
        <translation>元に戻せませんでした: %1</translation>
    </message>
    <message>
        <source>Redo failed: %1</source>
        <translation>やり直せませんでした: %1</translation>
    </message>
    <message>
        <source>Busy: the running edits must end first</source>
        <translation>処理中: 実行中の編集が終わるまでお待ちください</translation>
    </message>
    <message>
        <source>Undo failed, taken off the undo list: %1</source>
        <translation>元に戻せず、元に戻す一覧から外しました: %1</translation>
    </message>
    <message>
        <source>Redo failed, taken off the redo list: %1</source>
        <translation>やり直せず、やり直す一覧から外しました: %1</translation>
    </message>
</context>
<context>
    <name>DFVAvgHashTableWidget2</name>
    <message>
        <source>View</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>Rename ...</source>
        <translation>名前の変更 ...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>ReNumber ...</source>
        <translation>連番を振り直す ...</translation>
    </message>
</context>
<context>
    <name>DFVBTableWidget22</name>
    <message>
        <source>View</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>Rename ...</source>
        <translation>名前の変更 ...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>ReNumber ...</source>
        <translation>連番を振り直す ...</translation>
    </message>
</context>
<context>
    <name>DFVOpenCVTableWidget2</name>
    <message>
        <source>View</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>Rename ...</source>
        <translation>名前の変更 ...</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>ReNumber ...</source>
        <translation>連番を振り直す ...</translation>
    </message>
</context>
<context>
    <name>DlgDirEdit</name>
    <message>
        <source>Tree</source>
        <translation>ツリー</translation>
    </message>
    <message>
        <source>Prev</source>
        <translation>前へ</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>次へ</translation>
    </message>
    <message>
        <source>Put the selected name in front of the folder&apos;s name</source>
        <translation>選択した名前をフォルダ名の前に付ける</translation>
    </message>
    <message>
        <source>Use the selected name as the folder&apos;s name</source>
        <translation>選択した名前をフォルダ名にする</translation>
    </message>
    <message>
        <source>Put the selected name after the folder&apos;s name</source>
        <translation>選択した名前をフォルダ名の後に付ける</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>適用</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Attention</source>
        <translation>注意</translation>
    </message>
    <message>
        <source>No Selected Item</source>
        <translation>項目が選択されていません</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a folder name</source>
        <translation>「%1」はフォルダ名として使えません</translation>
    </message>
</context>
<context>
    <name>DlgFileRenameDetailBase</name>
    <message>
        <source>DlgFileRenameDetailBase</source>
        <translation>連番の振り直し</translation>
    </message>
    <message>
        <source>Prefix</source>
        <translation>接頭辞</translation>
    </message>
    <message>
        <source>Digit</source>
        <translation>桁数</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>開始番号</translation>
    </message>
    <message>
        <source>Sample</source>
        <translation>例</translation>
    </message>
    <message>
        <source>From</source>
        <translation>変更前</translation>
    </message>
    <message>
        <source>To</source>
        <translation>変更後</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日付</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>並べ替え</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>順序</translation>
    </message>
    <message>
        <source>Asc</source>
        <translation>昇順</translation>
    </message>
    <message>
        <source>Des</source>
        <translation>降順</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>種類</translation>
    </message>
    <message>
        <source>Ascii</source>
        <translation>文字順</translation>
    </message>
    <message>
        <source>Num</source>
        <translation>番号順</translation>
    </message>
</context>
<context>
    <name>DlgFileView2Base</name>
    <message>
        <source>DlgFileView</source>
        <translation>フォルダの比較</translation>
    </message>
    <message>
        <source>DirA :</source>
        <translation>フォルダA :</translation>
    </message>
    <message>
        <source>DirB :</source>
        <translation>フォルダB :</translation>
    </message>
    <message>
        <source>└&gt;</source>
        <comment>dirA_pdname_st</comment>
        <translation>└&gt;</translation>
    </message>
    <message>
        <source>↓</source>
        <translation>↓</translation>
    </message>
    <message>
        <source>&lt;┘</source>
        <comment>dirA_pdname_ed</comment>
        <translation>&lt;┘</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Del A,B</source>
        <translation>削除 A,B</translation>
    </message>
    <message>
        <source>Delete A at Left click, Delete B at Right click</source>
        <translation>左クリックで A を、右クリックで B を削除</translation>
    </message>
    <message>
        <source>&gt;&gt;</source>
        <comment>moveDirA2B</comment>
        <translation>&gt;&gt;</translation>
    </message>
    <message>
        <source>&lt;&lt;</source>
        <comment>moveDirB2A</comment>
        <translation>&lt;&lt;</translation>
    </message>
    <message>
        <source>└&gt;</source>
        <comment>dirB_pdname_st</comment>
        <translation>└&gt;</translation>
    </message>
    <message>
        <source>&lt;┘</source>
        <comment>dirB_pdname_ed</comment>
        <translation>&lt;┘</translation>
    </message>
    <message>
        <source>CurDirA :</source>
        <translation>現フォルダA :</translation>
    </message>
    <message>
        <source>CurDirB :</source>
        <translation>現フォルダB :</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>適用</translation>
    </message>
    <message>
        <source>└&gt;</source>
        <translation>└&gt;</translation>
    </message>
    <message>
        <source>&lt;┘</source>
        <translation>&lt;┘</translation>
    </message>
    <message>
        <source>&lt;-&gt;</source>
        <translation>&lt;-&gt;</translation>
    </message>
    <message>
        <source>┌&gt;</source>
        <translation>┌&gt;</translation>
    </message>
    <message>
        <source>&lt;┐</source>
        <translation>&lt;┐</translation>
    </message>
    <message>
        <source>FileListA :</source>
        <translation>ファイル一覧A :</translation>
    </message>
    <message>
        <source>FileListB :</source>
        <translation>ファイル一覧B :</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日付</translation>
    </message>
    <message>
        <source>&gt;&gt;</source>
        <comment>moveFileA2B</comment>
        <translation>&gt;&gt;</translation>
    </message>
    <message>
        <source>&lt;&lt;</source>
        <comment>moveFileB2A</comment>
        <translation>&lt;&lt;</translation>
    </message>
    <message>
        <source>LvUp</source>
        <translation>Lv上げ</translation>
    </message>
    <message>
        <source>Edge Level Up</source>
        <translation>エッジのレベルを上げる</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>無視</translation>
    </message>
    <message>
        <source>LvDown</source>
        <translation>Lv下げ</translation>
    </message>
    <message>
        <source>Edge Level Down</source>
        <translation>エッジのレベルを下げる</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>DlgFileViewPairBase</name>
    <message>
        <source>Thumb</source>
        <translation>サムネイル</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日付</translation>
    </message>
    <message>
        <source>SimV</source>
        <translation>類似度</translation>
    </message>
    <message>
        <source>Another</source>
        <translation>相手</translation>
    </message>
    <message>
        <source>full path</source>
        <translation>フルパス</translation>
    </message>
    <message>
        <source>parent dir name</source>
        <translation>親フォルダ名</translation>
    </message>
    <message>
        <source>current dir name</source>
        <translation>現在のフォルダ名</translation>
    </message>
    <message>
        <source>insert parent dir-name at start</source>
        <translation>親フォルダ名を先頭に挿入</translation>
    </message>
    <message>
        <source>set parent dir-name</source>
        <translation>親フォルダ名にする</translation>
    </message>
    <message>
        <source>insert parent dir-name at end</source>
        <translation>親フォルダ名を末尾に挿入</translation>
    </message>
    <message>
        <source>delete dir</source>
        <translation>フォルダを削除</translation>
    </message>
    <message>
        <source>move dir other folder</source>
        <translation>フォルダを相手側のフォルダへ移動</translation>
    </message>
    <message>
        <source>rename dir-name</source>
        <translation>フォルダ名を変更</translation>
    </message>
    <message>
        <source>insert DirA name at start (A2B)</source>
        <translation>DirA の名前を先頭に挿入 (A→B)</translation>
    </message>
    <message>
        <source>insert DirA name at end (A2B)</source>
        <translation>DirA の名前を末尾に挿入 (A→B)</translation>
    </message>
    <message>
        <source>swap dir-name</source>
        <translation>フォルダ名を入れ替え</translation>
    </message>
    <message>
        <source>insert DirB name at start (B2A)</source>
        <translation>DirB の名前を先頭に挿入 (B→A)</translation>
    </message>
    <message>
        <source>insert DirB name at end (B2A)</source>
        <translation>DirB の名前を末尾に挿入 (B→A)</translation>
    </message>
    <message>
        <source>move file other folder</source>
        <translation>ファイルを相手側のフォルダへ移動</translation>
    </message>
    <message>
        <source>File Info Detail</source>
        <translation>ファイル情報の詳細</translation>
    </message>
    <message>
        <source>View Thumbnail</source>
        <translation>サムネイル表示</translation>
    </message>
    <message>
        <source>Thumbnail Size</source>
        <translation>サムネイルサイズ</translation>
    </message>
    <message>
        <source>Custom Size ...</source>
        <translation>サイズを指定 ...</translation>
    </message>
    <message>
        <source>Set Custom Size</source>
        <translation>サイズを指定します</translation>
    </message>
    <message>
        <source>Double Click View</source>
        <translation>ダブルクリック表示</translation>
    </message>
    <message>
        <source>Same Index</source>
        <translation>同じ行</translation>
    </message>
    <message>
        <source>Pair Index</source>
        <translation>対応する行</translation>
    </message>
    <message>
        <source>Free</source>
        <translation>自由</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>FileListA : %1 file(s)</source>
        <translation>ファイル一覧A : %1 ファイル</translation>
    </message>
    <message>
        <source>FileListB : %1 file(s)</source>
        <translation>ファイル一覧B : %1 ファイル</translation>
    </message>
    <message>
        <source>FileListA : %1 file(s), %2 byte</source>
        <translation>ファイル一覧A : %1 ファイル, %2 バイト</translation>
    </message>
    <message>
        <source>FileListB : %1 file(s), %2 byte</source>
        <translation>ファイル一覧B : %1 ファイル, %2 バイト</translation>
    </message>
    <message>
        <source>FileListA :</source>
        <translation>ファイル一覧A :</translation>
    </message>
    <message>
        <source>FileListB :</source>
        <translation>ファイル一覧B :</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>名前の変更</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be used as a name: give one file or folder name, without &quot;/&quot; or &quot;\&quot;.</source>
        <translation>「%1」は名前に使えません: 「/」や「\」を含まないファイル名またはフォルダ名を一つ指定してください。</translation>
    </message>
    <message>
        <source>FileName=</source>
        <translation>ファイル名=</translation>
    </message>
    <message>
        <source>Rename(overlap)</source>
        <translation>名前の変更(重複)</translation>
    </message>
    <message>
        <source>val=</source>
        <translation>値=</translation>
    </message>
    <message>
        <source>Not sequence number</source>
        <translation>連番ではありません</translation>
    </message>
    <message>
        <source>Sequence number start 0</source>
        <translation>連番が 0 から始まっています</translation>
    </message>
    <message>
        <source>Sequence number start %1</source>
        <translation>連番が %1 から始まっています</translation>
    </message>
    <message>
        <source>Not incr number from before line</source>
        <translation>前の行からの連番になっていません</translation>
    </message>
    <message>
        <source>Exist only left side</source>
        <translation>左側にのみあります</translation>
    </message>
    <message>
        <source>Exist only right side</source>
        <translation>右側にのみあります</translation>
    </message>
    <message>
        <source>Left : Right = %1 : %2</source>
        <translation>左 : 右 = %1 : %2</translation>
    </message>
    <message>
        <source>insert parent dir-name at start</source>
        <comment>[!-&gt;], DirA</comment>
        <translation>親フォルダ名を先頭に挿入</translation>
    </message>
    <message>
        <source>set parent dir-name</source>
        <comment>[V], DirA</comment>
        <translation>親フォルダ名にする</translation>
    </message>
    <message>
        <source>insert parent dir-name at end</source>
        <comment>[&lt;-!], DirA</comment>
        <translation>親フォルダ名を末尾に挿入</translation>
    </message>
    <message>
        <source>delete dir</source>
        <comment>[Delete], DirA</comment>
        <translation>フォルダを削除</translation>
    </message>
</context>
<context>
    <name>DlgGroupSelect</name>
    <message>
        <source>(NULL)</source>
        <translation>(なし)</translation>
    </message>
</context>
<context>
    <name>DlgGroupSelectBase</name>
    <message>
        <source>Dialog</source>
        <translation>ダイアログ</translation>
    </message>
</context>
<context>
    <name>DlgImageList</name>
    <message>
        <source>10%</source>
        <translation>10%</translation>
    </message>
    <message>
        <source>25%</source>
        <translation>25%</translation>
    </message>
    <message>
        <source>50%</source>
        <translation>50%</translation>
    </message>
    <message>
        <source>75%</source>
        <translation>75%</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>125%</source>
        <translation>125%</translation>
    </message>
    <message>
        <source>150%</source>
        <translation>150%</translation>
    </message>
    <message>
        <source>200%</source>
        <translation>200%</translation>
    </message>
    <message>
        <source>400%</source>
        <translation>400%</translation>
    </message>
    <message>
        <source>800%</source>
        <translation>800%</translation>
    </message>
    <message>
        <source>1600%</source>
        <translation>1600%</translation>
    </message>
    <message>
        <source>2400%</source>
        <translation>2400%</translation>
    </message>
    <message>
        <source>3200%</source>
        <translation>3200%</translation>
    </message>
    <message>
        <source>6400%</source>
        <translation>6400%</translation>
    </message>
    <message>
        <source>withinW</source>
        <translation>幅に合わせる</translation>
    </message>
    <message>
        <source>withinH</source>
        <translation>高さに合わせる</translation>
    </message>
    <message>
        <source>withinWxH</source>
        <translation>幅と高さに合わせる</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>移動</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>拡大縮小</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>ページ</translation>
    </message>
    <message>
        <source>Move-R</source>
        <translation>移動(逆)</translation>
    </message>
    <message>
        <source>Zoom-R</source>
        <translation>拡大縮小(逆)</translation>
    </message>
    <message>
        <source>Page-R</source>
        <translation>ページ(逆)</translation>
    </message>
    <message>
        <source>text only</source>
        <translation>文字のみ</translation>
    </message>
    <message>
        <source>icon only</source>
        <translation>アイコンのみ</translation>
    </message>
    <message>
        <source>icon &amp; text</source>
        <translation>アイコンと文字</translation>
    </message>
    <message>
        <source>Open Dir</source>
        <translation>フォルダを開く</translation>
    </message>
    <message>
        <source>Open Directory</source>
        <translation>フォルダを開く</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>ファイルを開く</translation>
    </message>
    <message>
        <source>View Button Frame</source>
        <translation>ボタン枠を表示</translation>
    </message>
    <message>
        <source>ON/OFF Button Frame</source>
        <translation>ボタン枠の表示を切り替える</translation>
    </message>
    <message>
        <source>ListType ...</source>
        <translation>一覧の種類...</translation>
    </message>
    <message>
        <source>filename only</source>
        <translation>ファイル名のみ</translation>
    </message>
    <message>
        <source>file image only</source>
        <translation>画像のみ</translation>
    </message>
    <message>
        <source>filename and file image</source>
        <translation>ファイル名と画像</translation>
    </message>
    <message>
        <source>IconSize ...</source>
        <translation>アイコンの大きさ...</translation>
    </message>
    <message>
        <source>File ...</source>
        <translation>ファイル...</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>開始番号</translation>
    </message>
    <message>
        <source>Start Page</source>
        <translation>最初のページ</translation>
    </message>
    <message>
        <source>Prev</source>
        <translation>前へ</translation>
    </message>
    <message>
        <source>Prave Page</source>
        <translation>前のページ</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>次へ</translation>
    </message>
    <message>
        <source>Next Page</source>
        <translation>次のページ</translation>
    </message>
    <message>
        <source>End</source>
        <translation>最後</translation>
    </message>
    <message>
        <source>End Page</source>
        <translation>最後のページ</translation>
    </message>
    <message>
        <source>Sort Ascii</source>
        <translation>文字順に並べる</translation>
    </message>
    <message>
        <source>Sort FileName with ASCII</source>
        <translation>ファイル名を文字順に並べる</translation>
    </message>
    <message>
        <source>Sort Number</source>
        <translation>数値順に並べる</translation>
    </message>
    <message>
        <source>Sort FileName with NUMBER</source>
        <translation>ファイル名を数値順に並べる</translation>
    </message>
    <message>
        <source>Zoom ...</source>
        <translation>拡大率...</translation>
    </message>
    <message>
        <source>Rotate ...</source>
        <translation>回転...</translation>
    </message>
    <message>
        <source>Mouse Click Act ...</source>
        <translation>マウスクリックの動作...</translation>
    </message>
    <message>
        <source>Mouse Wheel Act ...</source>
        <translation>マウスホイールの動作...</translation>
    </message>
    <message>
        <source>Mouse Wheel Sensitive</source>
        <translation>マウスホイールの感度</translation>
    </message>
    <message>
        <source>Set Mouse Wheel Sensitive</source>
        <translation>マウスホイールの感度を設定</translation>
    </message>
    <message>
        <source>Out of memory: %1 x %2</source>
        <translation>メモリ不足: %1 x %2</translation>
    </message>
    <message>
        <source>All (*.*)</source>
        <translation>すべて (*.*)</translation>
    </message>
    <message>
        <source>Rate=</source>
        <translation>倍率=</translation>
    </message>
</context>
<context>
    <name>DlgImageListBase</name>
    <message>
        <source>DlgImageList</source>
        <translation>DlgImageList</translation>
    </message>
    <message>
        <source>Set List View Mode</source>
        <translation>一覧の表示方法を設定</translation>
    </message>
    <message>
        <source>Set Icon Size</source>
        <translation>アイコンの大きさを設定</translation>
    </message>
    <message>
        <source>| &lt;-</source>
        <translation>| &lt;-</translation>
    </message>
    <message>
        <source>Jump Start</source>
        <translation>最初へ</translation>
    </message>
    <message>
        <source>&lt;-</source>
        <translation>&lt;-</translation>
    </message>
    <message>
        <source>Prev</source>
        <translation>前へ</translation>
    </message>
    <message>
        <source>-&gt;</source>
        <translation>-&gt;</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>次へ</translation>
    </message>
    <message>
        <source>-&gt; |</source>
        <translation>-&gt; |</translation>
    </message>
    <message>
        <source>Jump End</source>
        <translation>最後へ</translation>
    </message>
    <message>
        <source>Set Zoom Rate</source>
        <translation>拡大率を設定</translation>
    </message>
    <message>
        <source>Set Rot Angle</source>
        <translation>回転角を設定</translation>
    </message>
    <message>
        <source>Set Mouse Click Action</source>
        <translation>マウスクリックの動作を設定</translation>
    </message>
    <message>
        <source>Set Mouse Wheel Action</source>
        <translation>マウスホイールの動作を設定</translation>
    </message>
</context>
<context>
    <name>DlgImageViewer</name>
    <message>
        <source>x1/8</source>
        <translation>x1/8</translation>
    </message>
    <message>
        <source>x1/4</source>
        <translation>x1/4</translation>
    </message>
    <message>
        <source>x1/2</source>
        <translation>x1/2</translation>
    </message>
    <message>
        <source>x1</source>
        <translation>x1</translation>
    </message>
    <message>
        <source>x2</source>
        <translation>x2</translation>
    </message>
    <message>
        <source>x4</source>
        <translation>x4</translation>
    </message>
    <message>
        <source>x8</source>
        <translation>x8</translation>
    </message>
    <message>
        <source>Out of memory: %1 x %2</source>
        <translation>メモリ不足: %1 x %2</translation>
    </message>
    <message>
        <source>Low Memory</source>
        <translation>メモリ不足</translation>
    </message>
    <message>
        <source>File Not Found</source>
        <translation>ファイルが見つかりません</translation>
    </message>
    <message>
        <source>Context Menu</source>
        <translation>コンテキストメニュー</translation>
    </message>
    <message>
        <source>Redraw</source>
        <translation>再描画</translation>
    </message>
    <message>
        <source>Zoom Mode</source>
        <translation>拡大モード</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>Fit Window Size</source>
        <translation>ウィンドウに合わせる</translation>
    </message>
    <message>
        <source>Fit ImageA Size</source>
        <translation>画像Aに合わせる</translation>
    </message>
    <message>
        <source>Fit ImageB Size</source>
        <translation>画像Bに合わせる</translation>
    </message>
    <message>
        <source>Rotate 0</source>
        <translation>回転 0</translation>
    </message>
    <message>
        <source>Rotate 90</source>
        <translation>回転 90</translation>
    </message>
    <message>
        <source>Rotate 180</source>
        <translation>回転 180</translation>
    </message>
    <message>
        <source>Rotate 270</source>
        <translation>回転 270</translation>
    </message>
    <message>
        <source>Mirror LR</source>
        <translation>左右反転</translation>
    </message>
    <message>
        <source>Mirror UD</source>
        <translation>上下反転</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>ImageA</source>
        <translation>画像A</translation>
    </message>
    <message>
        <source>ImageB</source>
        <translation>画像B</translation>
    </message>
    <message>
        <source>CompImage</source>
        <translation>比較画像</translation>
    </message>
    <message>
        <source>Diff Mode</source>
        <translation>差分モード</translation>
    </message>
    <message>
        <source>Xor</source>
        <translation>Xor</translation>
    </message>
    <message>
        <source>Xor x2</source>
        <translation>Xor x2</translation>
    </message>
    <message>
        <source>Xor x4</source>
        <translation>Xor x4</translation>
    </message>
    <message>
        <source>Xor x8</source>
        <translation>Xor x8</translation>
    </message>
    <message>
        <source>Delete File</source>
        <translation>ファイルを削除</translation>
    </message>
    <message>
        <source>File Info</source>
        <translation>ファイル情報</translation>
    </message>
    <message>
        <source>Command Buttons</source>
        <translation>コマンドボタン</translation>
    </message>
    <message>
        <source>Invalid Action</source>
        <translation>無効な操作</translation>
    </message>
    <message>
        <source>Please Select Menu on ImageA or ImageB.</source>
        <translation>画像Aか画像Bの上でメニューを選んでください。</translation>
    </message>
</context>
<context>
    <name>DlgImageViewerBase</name>
    <message>
        <source>DlgImageView</source>
        <translation>DlgImageView</translation>
    </message>
    <message>
        <source>Del A,B</source>
        <translation>削除 A,B</translation>
    </message>
    <message>
        <source>ImageA</source>
        <translation>画像A</translation>
    </message>
    <message>
        <source>ImageB</source>
        <translation>画像B</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>パス</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日付</translation>
    </message>
    <message>
        <source>FileSize</source>
        <translation>ファイルサイズ</translation>
    </message>
    <message>
        <source>ImageSize</source>
        <translation>画像サイズ</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Delete Left Image</source>
        <translation>左の画像を削除</translation>
    </message>
    <message>
        <source>LvUp</source>
        <translation>Lv上げ</translation>
    </message>
    <message>
        <source>Edge Level Up</source>
        <translation>エッジのレベルを上げる</translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation>無視</translation>
    </message>
    <message>
        <source>LvDown</source>
        <translation>Lv下げ</translation>
    </message>
    <message>
        <source>Edge Level Down</source>
        <translation>エッジのレベルを下げる</translation>
    </message>
    <message>
        <source>Delete Right Image</source>
        <translation>右の画像を削除</translation>
    </message>
</context>
<context>
    <name>DlgQuery</name>
    <message>
        <source>Thumb</source>
        <translation>サムネイル</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>パス</translation>
    </message>
    <message>
        <source>Select Query File</source>
        <translation>検索する画像を選択</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>No selected table row/cell</source>
        <translation>表の行またはセルが選ばれていません</translation>
    </message>
</context>
<context>
    <name>DlgQueryBase</name>
    <message>
        <source>DlgQuery</source>
        <translation>DlgQuery</translation>
    </message>
    <message>
        <source>Thumbnail</source>
        <translation>サムネイル</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>追加</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Remove Seleted Item</source>
        <translation>選んだ項目を削除</translation>
    </message>
    <message>
        <source>All Remove</source>
        <translation>すべて削除</translation>
    </message>
    <message>
        <source>Remove All Item</source>
        <translation>すべての項目を削除</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>検索</translation>
    </message>
</context>
<context>
    <name>FrmAvgHashFileResultBase</name>
    <message>
        <source>%1 [sec]</source>
        <translation>%1 [秒]</translation>
    </message>
    <message>
        <source>%1 loading...</source>
        <translation>%1 読み込み中...</translation>
    </message>
    <message>
        <source>%1 saveing...</source>
        <translation>%1 保存中...</translation>
    </message>
    <message>
        <source>Delete the selected node</source>
        <translation>選択したノードを削除</translation>
    </message>
    <message>
        <source>DlgImageViewer</source>
        <translation>画像ビューア</translation>
    </message>
    <message>
        <source>Edge Level +1</source>
        <translation>エッジレベル +1</translation>
    </message>
    <message>
        <source>Edge Level -1</source>
        <translation>エッジレベル -1</translation>
    </message>
    <message>
        <source>Edge Level ...</source>
        <translation>エッジレベル ...</translation>
    </message>
    <message>
        <source>FileA</source>
        <translation>ファイルA</translation>
    </message>
    <message>
        <source>FileB</source>
        <translation>ファイルB</translation>
    </message>
    <message>
        <source>Level=</source>
        <translation>レベル=</translation>
    </message>
    <message>
        <source>Lv (FileA)</source>
        <translation>Lv (ファイルA)</translation>
    </message>
    <message>
        <source>Lv (FileB)</source>
        <translation>Lv (ファイルB)</translation>
    </message>
    <message>
        <source>Lv (FileQ)</source>
        <translation>Lv (クエリ)</translation>
    </message>
    <message>
        <source>Lv (Sim)</source>
        <translation>Lv (類似度)</translation>
    </message>
    <message>
        <source>NewName=</source>
        <translation>新しい名前=</translation>
    </message>
    <message>
        <source>No Selected, Update All Node.
Skip [0 ~ %1] = </source>
        <translation>選択がありません。全ノードを更新します。
スキップ [0 ~ %1] = </translation>
    </message>
    <message>
        <source>Node Level +1</source>
        <translation>ノードレベル +1</translation>
    </message>
    <message>
        <source>Node Level -1</source>
        <translation>ノードレベル -1</translation>
    </message>
    <message>
        <source>Node Level ...</source>
        <translation>ノードレベル ...</translation>
    </message>
    <message>
        <source>Node delete</source>
        <translation>ノードを削除</translation>
    </message>
    <message>
        <source>Node rename</source>
        <translation>ノード名を変更</translation>
    </message>
    <message>
        <source>Open Explorer</source>
        <translation>フォルダを開く</translation>
    </message>
    <message>
        <source>Phage 2/2 Update Node...</source>
        <translation>段階 2/2 ノード更新中...</translation>
    </message>
    <message>
        <source>Phase 1/2 Check Exist end</source>
        <translation>段階 1/2 存在確認 終了</translation>
    </message>
    <message>
        <source>Phase 1/2 Check Exist...</source>
        <translation>段階 1/2 存在確認中...</translation>
    </message>
    <message>
        <source>Property</source>
        <translation>プロパティ</translation>
    </message>
    <message>
        <source>Property of node,edge</source>
        <translation>ノード・エッジのプロパティ</translation>
    </message>
    <message>
        <source>Query</source>
        <translation>クエリ</translation>
    </message>
    <message>
        <source>ReEdge Skip Index</source>
        <translation>エッジ再計算 スキップ位置</translation>
    </message>
    <message>
        <source>ReEdge stop</source>
        <translation>エッジ再計算 停止</translation>
    </message>
    <message>
        <source>ReEdge...</source>
        <translation>エッジ再計算中...</translation>
    </message>
    <message>
        <source>ReNode stop</source>
        <translation>ノード再計算 停止</translation>
    </message>
    <message>
        <source>ReNode...</source>
        <translation>ノード再計算中...</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>名前の変更</translation>
    </message>
    <message>
        <source>Rename the one node</source>
        <translation>ノードの名前を1つ変更</translation>
    </message>
    <message>
        <source>Rename(overlap)</source>
        <translation>名前の変更(重複)</translation>
    </message>
    <message>
        <source>Select dir base</source>
        <translation>基準フォルダの選択</translation>
    </message>
    <message>
        <source>Selected / all edge &apos;s level +1</source>
        <translation>選択した(または全)エッジのレベルを +1</translation>
    </message>
    <message>
        <source>Selected / all edge &apos;s level -1</source>
        <translation>選択した(または全)エッジのレベルを -1</translation>
    </message>
    <message>
        <source>Selected / all edge &apos;s level set value</source>
        <translation>選択した(または全)エッジのレベルを設定</translation>
    </message>
    <message>
        <source>Selected / all node &apos;s level +1</source>
        <translation>選択した(または全)ノードのレベルを +1</translation>
    </message>
    <message>
        <source>Selected / all node &apos;s level -1</source>
        <translation>選択した(または全)ノードのレベルを -1</translation>
    </message>
    <message>
        <source>Selected / all node &apos;s level set value</source>
        <translation>選択した(または全)ノードのレベルを設定</translation>
    </message>
    <message>
        <source>Set edge level</source>
        <translation>エッジレベルの設定</translation>
    </message>
    <message>
        <source>Set node level</source>
        <translation>ノードレベルの設定</translation>
    </message>
    <message>
        <source>Sim</source>
        <translation>類似度</translation>
    </message>
    <message>
        <source>Skip [0 ~ %1] = </source>
        <translation>スキップ [0 ~ %1] = </translation>
    </message>
    <message>
        <source>Sortable</source>
        <translation>並べ替え可</translation>
    </message>
    <message>
        <source>ThumbA</source>
        <translation>サムネイルA</translation>
    </message>
    <message>
        <source>ThumbB</source>
        <translation>サムネイルB</translation>
    </message>
    <message>
        <source>ThumbQ</source>
        <translation>サムネイルQ</translation>
    </message>
    <message>
        <source>Update All Node / Skip Index</source>
        <translation>全ノード更新 / スキップ位置</translation>
    </message>
    <message>
        <source>abnormal end</source>
        <translation>異常終了</translation>
    </message>
    <message>
        <source>add target stop</source>
        <translation>対象追加 停止</translation>
    </message>
    <message>
        <source>add target...</source>
        <translation>対象追加中...</translation>
    </message>
    <message>
        <source>app max size(%1 MB) end</source>
        <translation>メモリ上限(%1 MB)で終了</translation>
    </message>
    <message>
        <source>busy: wait for the running work to end</source>
        <translation>処理中: 実行中の処理の終了を待ってください</translation>
    </message>
    <message>
        <source>search query...</source>
        <translation>クエリ検索...</translation>
    </message>
    <message>
        <source>search query stop</source>
        <translation>クエリ検索 停止</translation>
    </message>
    <message>
        <source>Node Info</source>
        <translation>ノード情報</translation>
    </message>
    <message>
        <source>Edge Info</source>
        <translation>エッジ情報</translation>
    </message>
</context>
<context>
    <name>FrmBinFileResultBase</name>
    <message>
        <source>%1 [sec]</source>
        <translation>%1 [秒]</translation>
    </message>
    <message>
        <source>%1 loading...</source>
        <translation>%1 読み込み中...</translation>
    </message>
    <message>
        <source>%1 saveing...</source>
        <translation>%1 保存中...</translation>
    </message>
    <message>
        <source>Delete the selected node</source>
        <translation>選択したノードを削除</translation>
    </message>
    <message>
        <source>DlgImageViewer</source>
        <translation>画像ビューア</translation>
    </message>
    <message>
        <source>Edge Level +1</source>
        <translation>エッジレベル +1</translation>
    </message>
    <message>
        <source>Edge Level -1</source>
        <translation>エッジレベル -1</translation>
    </message>
    <message>
        <source>Edge Level ...</source>
        <translation>エッジレベル ...</translation>
    </message>
    <message>
        <source>FileA</source>
        <translation>ファイルA</translation>
    </message>
    <message>
        <source>FileB</source>
        <translation>ファイルB</translation>
    </message>
    <message>
        <source>Level=</source>
        <translation>レベル=</translation>
    </message>
    <message>
        <source>Lv (FileA)</source>
        <translation>Lv (ファイルA)</translation>
    </message>
    <message>
        <source>Lv (FileB)</source>
        <translation>Lv (ファイルB)</translation>
    </message>
    <message>
        <source>Lv (FileQ)</source>
        <translation>Lv (クエリ)</translation>
    </message>
    <message>
        <source>Lv (Sim)</source>
        <translation>Lv (類似度)</translation>
    </message>
    <message>
        <source>NewName=</source>
        <translation>新しい名前=</translation>
    </message>
    <message>
        <source>No Selected, Update All Node.
Skip [0 ~ %1] = </source>
        <translation>選択がありません。全ノードを更新します。
スキップ [0 ~ %1] = </translation>
    </message>
    <message>
        <source>Node Level +1</source>
        <translation>ノードレベル +1</translation>
    </message>
    <message>
        <source>Node Level -1</source>
        <translation>ノードレベル -1</translation>
    </message>
    <message>
        <source>Node Level ...</source>
        <translation>ノードレベル ...</translation>
    </message>
    <message>
        <source>Node delete</source>
        <translation>ノードを削除</translation>
    </message>
    <message>
        <source>Node rename</source>
        <translation>ノード名を変更</translation>
    </message>
    <message>
        <source>Open Explorer</source>
        <translation>フォルダを開く</translation>
    </message>
    <message>
        <source>Phage 2/2 Update Node...</source>
        <translation>段階 2/2 ノード更新中...</translation>
    </message>
    <message>
        <source>Phase 1/2 Check Exist end</source>
        <translation>段階 1/2 存在確認 終了</translation>
    </message>
    <message>
        <source>Phase 1/2 Check Exist...</source>
        <translation>段階 1/2 存在確認中...</translation>
    </message>
    <message>
        <source>Property</source>
        <translation>プロパティ</translation>
    </message>
    <message>
        <source>Property of node,edge</source>
        <translation>ノード・エッジのプロパティ</translation>
    </message>
    <message>
        <source>Query</source>
        <translation>クエリ</translation>
    </message>
    <message>
        <source>ReEdge Skip Index</source>
        <translation>エッジ再計算 スキップ位置</translation>
    </message>
    <message>
        <source>ReEdge stop</source>
        <translation>エッジ再計算 停止</translation>
    </message>
    <message>
        <source>ReEdge...</source>
        <translation>エッジ再計算中...</translation>
    </message>
    <message>
        <source>ReNode stop</source>
        <translation>ノード再計算 停止</translation>
    </message>
    <message>
        <source>ReNode...</source>
        <translation>ノード再計算中...</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>名前の変更</translation>
    </message>
    <message>
        <source>Rename the one node</source>
        <translation>ノードの名前を1つ変更</translation>
    </message>
    <message>
        <source>Rename(overlap)</source>
        <translation>名前の変更(重複)</translation>
    </message>
    <message>
        <source>Select dir base</source>
        <translation>基準フォルダの選択</translation>
    </message>
    <message>
        <source>Selected / all edge &apos;s level +1</source>
        <translation>選択した(または全)エッジのレベルを +1</translation>
    </message>
    <message>
        <source>Selected / all edge &apos;s level -1</source>
        <translation>選択した(または全)エッジのレベルを -1</translation>
    </message>
    <message>
        <source>Selected / all edge &apos;s level set value</source>
        <translation>選択した(または全)エッジのレベルを設定</translation>
    </message>
    <message>
        <source>Selected / all node &apos;s level +1</source>
        <translation>選択した(または全)ノードのレベルを +1</translation>
    </message>
    <message>
        <source>Selected / all node &apos;s level -1</source>
        <translation>選択した(または全)ノードのレベルを -1</translation>
    </message>
    <message>
        <source>Selected / all node &apos;s level set value</source>
        <translation>選択した(または全)ノードのレベルを設定</translation>
    </message>
    <message>
        <source>Set edge level</source>
        <translation>エッジレベルの設定</translation>
    </message>
    <message>
        <source>Set node level</source>
        <translation>ノードレベルの設定</translation>
    </message>
    <message>
        <source>Sim</source>
        <translation>類似度</translation>
    </message>
    <message>
        <source>Skip [0 ~ %1] = </source>
        <translation>スキップ [0 ~ %1] = </translation>
    </message>
    <message>
        <source>Sortable</source>
        <translation>並べ替え可</translation>
    </message>
    <message>
        <source>ThumbA</source>
        <translation>サムネイルA</translation>
    </message>
    <message>
        <source>ThumbB</source>
        <translation>サムネイルB</translation>
    </message>
    <message>
        <source>ThumbQ</source>
        <translation>サムネイルQ</translation>
    </message>
    <message>
        <source>Update All Node / Skip Index</source>
        <translation>全ノード更新 / スキップ位置</translation>
    </message>
    <message>
        <source>abnormal end</source>
        <translation>異常終了</translation>
    </message>
    <message>
        <source>add target stop</source>
        <translation>対象追加 停止</translation>
    </message>
    <message>
        <source>add target...</source>
        <translation>対象追加中...</translation>
    </message>
    <message>
        <source>app max size(%1 MB) end</source>
        <translation>メモリ上限(%1 MB)で終了</translation>
    </message>
    <message>
        <source>busy: wait for the running work to end</source>
        <translation>処理中: 実行中の処理の終了を待ってください</translation>
    </message>
    <message>
        <source>diff feature</source>
        <translation>特徴量が異なる</translation>
    </message>
    <message>
        <source>same feature, diff fname</source>
        <translation>特徴量が同じ、ファイル名が異なる</translation>
    </message>
    <message>
        <source>same feature, same fname</source>
        <translation>特徴量が同じ、ファイル名も同じ</translation>
    </message>
    <message>
        <source>search query...</source>
        <translation>クエリ検索...</translation>
    </message>
    <message>
        <source>search query stop</source>
        <translation>クエリ検索 停止</translation>
    </message>
    <message>
        <source>Node Info</source>
        <translation>ノード情報</translation>
    </message>
    <message>
        <source>Edge Info</source>
        <translation>エッジ情報</translation>
    </message>
    <message>
        <source>%1 was not moved: its folder %2 cannot be written</source>
        <translation>%1 は移動されませんでした: フォルダ %2 に書き込めません</translation>
    </message>
    <message>
        <source>%1 was not moved: the file or its target cannot be written</source>
        <translation>%1 は移動されませんでした: ファイルまたは移動先に書き込めません</translation>
    </message>
    <message>
        <source>%1 is back but cannot be read: it is not in the result</source>
        <translation>%1 は戻りましたが読み込めません: 結果には含まれません</translation>
    </message>
    <message>
        <source>zip stop</source>
        <translation>zip 停止</translation>
    </message>
    <message>
        <source>Node delete end</source>
        <translation>ノード削除 終了</translation>
    </message>
    <message>
        <source>Node delete...</source>
        <translation>ノード削除...</translation>
    </message>
    <message>
        <source>%1 is not in the result any more: nothing was deleted</source>
        <translation>%1 はもう結果に含まれていません: 何も削除されませんでした</translation>
    </message>
    <message>
        <source>%1 [sec] (stopped at %2 / %3)</source>
        <translation>%1 [秒] (%2 / %3 で停止)</translation>
    </message>
    <message>
        <source>N:%1 / E:%2 / V:%3</source>
        <translation>ノード:%1 / エッジ:%2 / 表示:%3</translation>
    </message>
    <message>
        <source>N(trg):%1 / N(qry):%2 / E:%3 / V:%4</source>
        <translation>ノード(対象):%1 / ノード(クエリ):%2 / エッジ:%3 / 表示:%4</translation>
    </message>
</context>
<context>
    <name>FrmBinGroupResultBase</name>
    <message>
        <source>same md5, same fname, same dname</source>
        <translation>同じmd5、同じファイル名、同じフォルダ名</translation>
    </message>
    <message>
        <source>same md5, same fname, diff dname</source>
        <translation>同じmd5、同じファイル名、違うフォルダ名</translation>
    </message>
    <message>
        <source>same md5, diff fname</source>
        <translation>同じmd5、違うファイル名</translation>
    </message>
    <message>
        <source>other include another</source>
        <translation>一方が他方を含む</translation>
    </message>
    <message>
        <source>same part file</source>
        <translation>一部のファイルが同じ</translation>
    </message>
    <message>
        <source>Zip ...</source>
        <translation>Zip ...</translation>
    </message>
    <message>
        <source>Zip/UnZip</source>
        <translation>Zip 圧縮 / 展開</translation>
    </message>
    <message>
        <source>DlgFileView</source>
        <translation>フォルダの比較</translation>
    </message>
    <message>
        <source>add target...</source>
        <translation>対象追加中...</translation>
    </message>
    <message>
        <source>a group goes only to its own folder or beside the other group</source>
        <translation>グループは自分のフォルダか、もう一方のグループの隣にだけ移動できます</translation>
    </message>
    <message>
        <source>zip confirm</source>
        <translation>zip の確認</translation>
    </message>
    <message>
        <source>unzip confirm</source>
        <translation>unzip の確認</translation>
    </message>
    <message>
        <source>from dir to zip, OK?</source>
        <translation>フォルダを zip にします。よろしいですか?</translation>
    </message>
    <message>
        <source>from zip to dir, OK?</source>
        <translation>zip をフォルダにします。よろしいですか?</translation>
    </message>
    <message>
        <source>zip / unzip...</source>
        <translation>zip / unzip 中...</translation>
    </message>
    <message>
        <source>zip: %1 done, %2 failed</source>
        <translation>zip: %1 件完了、%2 件失敗</translation>
    </message>
    <message>
        <source>, %1 stopped</source>
        <translation>、%1 件停止</translation>
    </message>
    <message>
        <source>add target stop</source>
        <translation>対象追加 停止</translation>
    </message>
    <message>
        <source>%1 [sec]</source>
        <translation>%1 [秒]</translation>
    </message>
    <message>
        <source>abnormal end</source>
        <translation>異常終了</translation>
    </message>
    <message>
        <source>app max size(%1 MB) end</source>
        <translation>メモリ上限(%1 MB)で終了</translation>
    </message>
    <message>
        <source>Phase 1/2 Check Exist...</source>
        <translation>段階 1/2 存在確認中...</translation>
    </message>
    <message>
        <source>Phase 1/2 Check Exist end</source>
        <translation>段階 1/2 存在確認 終了</translation>
    </message>
    <message>
        <source>Phage 2/2 Update Node...</source>
        <translation>段階 2/2 ノード更新中...</translation>
    </message>
    <message>
        <source>ReEdge Skip Index</source>
        <translation>エッジ再計算 スキップ位置</translation>
    </message>
    <message>
        <source>Skip [0 ~ %1] = </source>
        <translation>スキップ [0 ~ %1] = </translation>
    </message>
    <message>
        <source>ReEdge...</source>
        <translation>エッジ再計算中...</translation>
    </message>
    <message>
        <source>ReEdge stop</source>
        <translation>エッジ再計算 停止</translation>
    </message>
    <message>
        <source>Update All Node / Skip Index</source>
        <translation>全ノード更新 / スキップ位置</translation>
    </message>
    <message>
        <source>No Selected, Update All Node.
Skip [0 ~ %1] = </source>
        <translation>選択がありません。全ノードを更新します。
スキップ [0 ~ %1] = </translation>
    </message>
    <message>
        <source>ReNode...</source>
        <translation>ノード再計算中...</translation>
    </message>
    <message>
        <source>ReNode stop</source>
        <translation>ノード再計算 停止</translation>
    </message>
    <message>
        <source>busy: wait for the running work to end</source>
        <translation>処理中: 実行中の処理の終了を待ってください</translation>
    </message>
    <message>
        <source>could not move %1 back to %2</source>
        <translation>%1 を %2 に戻せませんでした</translation>
    </message>
    <message>
        <source>%1 not unzipped, unsafe members: %2</source>
        <translation>%1 は展開していません。安全でないメンバー: %2</translation>
    </message>
    <message>
        <source>%1 not unzipped, members too large: %2</source>
        <translation>%1 は展開していません。大きすぎるメンバー: %2</translation>
    </message>
    <message>
        <source>DirA</source>
        <translation>フォルダA</translation>
    </message>
    <message>
        <source>Lv (DirA)</source>
        <translation>Lv (フォルダA)</translation>
    </message>
    <message>
        <source>DirB</source>
        <translation>フォルダB</translation>
    </message>
    <message>
        <source>Lv (DirB)</source>
        <translation>Lv (フォルダB)</translation>
    </message>
    <message>
        <source>reading the files of the group...</source>
        <translation>グループのファイルを読んでいます...</translation>
    </message>
</context>
<context>
    <name>FrmDirCategory</name>
    <message>
        <source>Setting</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>CategoryFile :</source>
        <translation>分類ファイル :</translation>
    </message>
    <message>
        <source>use category file, or not</source>
        <translation>分類ファイルを使うかどうか</translation>
    </message>
    <message>
        <source>set category file from file dialog</source>
        <translation>ファイルダイアログで分類ファイルを選ぶ</translation>
    </message>
    <message>
        <source>set target path from directory dialog</source>
        <translation>フォルダダイアログで対象フォルダを選ぶ</translation>
    </message>
    <message>
        <source>TargetDir(From) : </source>
        <translation>対象フォルダ(移動元) : </translation>
    </message>
    <message>
        <source>set move to path from directory dialog</source>
        <translation>フォルダダイアログで移動先を選ぶ</translation>
    </message>
    <message>
        <source>MoveTo : </source>
        <translation>移動先 : </translation>
    </message>
    <message>
        <source>Categorize</source>
        <translation>分類</translation>
    </message>
    <message>
        <source>categorize folder in target dir, remake tree</source>
        <translation>対象フォルダ内のフォルダを分類し、ツリーを作り直す</translation>
    </message>
    <message>
        <source>MoveDir</source>
        <translation>フォルダ移動</translation>
    </message>
    <message>
        <source>move dir, according to To-path in tree</source>
        <translation>ツリーの移動先に従ってフォルダを移動する</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Group</source>
        <translation>グループ</translation>
    </message>
    <message>
        <source>To</source>
        <translation>移動先</translation>
    </message>
    <message>
        <source>PreView</source>
        <translation>プレビュー</translation>
    </message>
    <message>
        <source>PerView Image files</source>
        <translation>画像ファイルをプレビューする</translation>
    </message>
    <message>
        <source>Edit Name</source>
        <translation>名前の編集</translation>
    </message>
    <message>
        <source>Edit Folder Name at current cell of Name column</source>
        <translation>名前列の選択中のフォルダ名を編集する</translation>
    </message>
    <message>
        <source>Change Group</source>
        <translation>グループの変更</translation>
    </message>
    <message>
        <source>Change group at current cell of Group column</source>
        <translation>グループ列の選択中のグループを変更する</translation>
    </message>
    <message>
        <source>Edit To</source>
        <translation>移動先の編集</translation>
    </message>
    <message>
        <source>Edit to-path at current cell of To column</source>
        <translation>移動先列の選択中の移動先を編集する</translation>
    </message>
    <message>
        <source>DoubleClick Act Mode</source>
        <translation>ダブルクリック時の動作</translation>
    </message>
    <message>
        <source>Categorize folder in target, and remake tree</source>
        <translation>対象内のフォルダを分類し、ツリーを作り直す</translation>
    </message>
    <message>
        <source>Load Category File</source>
        <translation>分類ファイルの読み込み</translation>
    </message>
    <message>
        <source>Load Category File, and re-categorize</source>
        <translation>分類ファイルを読み込み、分類し直す</translation>
    </message>
    <message>
        <source>Reload Category File</source>
        <translation>分類ファイルの再読み込み</translation>
    </message>
    <message>
        <source>Read the category file again, and re-categorize</source>
        <translation>分類ファイルを読み直し、分類し直す</translation>
    </message>
    <message>
        <source>Edit Category File</source>
        <translation>分類ファイルの編集</translation>
    </message>
    <message>
        <source>Open category file in a text editor</source>
        <translation>分類ファイルをテキストエディタで開く</translation>
    </message>
    <message>
        <source>Set Target</source>
        <translation>対象の設定</translation>
    </message>
    <message>
        <source>Set target path, and recategorize</source>
        <translation>対象フォルダを設定し、分類し直す</translation>
    </message>
    <message>
        <source>Add Target</source>
        <translation>対象の追加</translation>
    </message>
    <message>
        <source>Add target path, and recategorize</source>
        <translation>対象フォルダを追加し、分類し直す</translation>
    </message>
    <message>
        <source>Set TO Dir</source>
        <translation>移動先の設定</translation>
    </message>
    <message>
        <source>Set TO path from directory dialog</source>
        <translation>フォルダダイアログで移動先を設定する</translation>
    </message>
    <message>
        <source>Tree Sort</source>
        <translation>ツリーの並べ替え</translation>
    </message>
    <message>
        <source>Set enable/disable tree column</source>
        <translation>ツリーの並べ替えを切り替える</translation>
    </message>
    <message>
        <source>Init</source>
        <translation>初期化</translation>
    </message>
    <message>
        <source>Data Initiarize</source>
        <translation>データを初期化する</translation>
    </message>
    <message>
        <source>Delete Empty Dir</source>
        <translation>空フォルダの削除</translation>
    </message>
    <message>
        <source>Delete empty folder in target dir</source>
        <translation>対象フォルダ内の空フォルダを削除する</translation>
    </message>
    <message>
        <source>Exe Move</source>
        <translation>移動の実行</translation>
    </message>
    <message>
        <source>Exe to Move Dir</source>
        <translation>フォルダの移動を実行する</translation>
    </message>
    <message>
        <source>Select Target Dir</source>
        <translation>対象フォルダの選択</translation>
    </message>
    <message>
        <source>Category File</source>
        <translation>分類ファイル</translation>
    </message>
    <message>
        <source>CategoryFile (*.ctg);;All (*.*)</source>
        <translation>分類ファイル (*.ctg);;すべて (*.*)</translation>
    </message>
    <message>
        <source>Lines left out:
%1</source>
        <translation>読み飛ばした行:
%1</translation>
    </message>
    <message>
        <source>Failed Make Dir</source>
        <translation>フォルダを作成できません</translation>
    </message>
    <message>
        <source>Failed Make Dir which target dir move to it.
Exe context menu,  &quot;Change To BaseDir&quot;</source>
        <translation>移動先フォルダを作成できません。
コンテキストメニューの「移動先の設定」を実行してください</translation>
    </message>
    <message>
        <source>Failed Make SubDir</source>
        <translation>サブフォルダを作成できません</translation>
    </message>
    <message>
        <source>Failed Make Dir,
</source>
        <translation>フォルダを作成できません,
</translation>
    </message>
    <message>
        <source>No editor could be started for %1</source>
        <translation>%1 を開くエディタを起動できません</translation>
    </message>
    <message>
        <source>%1 folder(s) left unplanned, see the log</source>
        <translation>%1 個のフォルダは移動先を決められませんでした。ログを参照してください</translation>
    </message>
    <message>
        <source>Rename Dir</source>
        <translation>フォルダ名の変更</translation>
    </message>
    <message>
        <source>NewName=</source>
        <translation>新しい名前=</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a folder name</source>
        <translation>「%1」はフォルダ名として使えません</translation>
    </message>
    <message>
        <source>Cannot rename %1:
%2</source>
        <translation>%1 の名前を変更できません:
%2</translation>
    </message>
    <message>
        <source>Re-Select</source>
        <translation>再選択</translation>
    </message>
    <message>
        <source>please select term cell</source>
        <translation>末端のフォルダを選択してください</translation>
    </message>
    <message>
        <source>Rename ToPath</source>
        <translation>移動先の変更</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an absolute folder path outside the folder</source>
        <translation>「%1」はフォルダの外を指す絶対パスではありません</translation>
    </message>
    <message>
        <source>Move Dir</source>
        <translation>フォルダ移動</translation>
    </message>
    <message>
        <source>Move Dir, OK ?
Moves cannot be undone.</source>
        <translation>フォルダを移動します。よろしいですか？
移動は元に戻せません。</translation>
    </message>
    <message>
        <source>Moved %1 folder(s).</source>
        <translation>%1 個のフォルダを移動しました。</translation>
    </message>
    <message>
        <source>%1 failed and stay in the plan.</source>
        <translation>%1 個は失敗し、計画に残っています。</translation>
    </message>
    <message>
        <source>Stopped: %1 not moved.</source>
        <translation>中止: %1 個は移動していません。</translation>
    </message>
    <message>
        <source>Moves cannot be undone; every move is listed below.</source>
        <translation>移動は元に戻せません。行った移動はすべて下に示します。</translation>
    </message>
    <message>
        <source>No base folder: categorize first.</source>
        <translation>基準フォルダがありません。先に分類してください。</translation>
    </message>
    <message>
        <source>%1 was not loaded: %2</source>
        <translation>%1 は読み込みませんでした: %2</translation>
    </message>
</context>
<context>
    <name>FrmOpenCVFileResultBase</name>
    <message>
        <source>%1 [sec]</source>
        <translation>%1 [秒]</translation>
    </message>
    <message>
        <source>%1 loading...</source>
        <translation>%1 読み込み中...</translation>
    </message>
    <message>
        <source>%1 saveing...</source>
        <translation>%1 保存中...</translation>
    </message>
    <message>
        <source>Delete the selected node</source>
        <translation>選択したノードを削除</translation>
    </message>
    <message>
        <source>DlgImageViewer</source>
        <translation>画像ビューア</translation>
    </message>
    <message>
        <source>Edge Level +1</source>
        <translation>エッジレベル +1</translation>
    </message>
    <message>
        <source>Edge Level -1</source>
        <translation>エッジレベル -1</translation>
    </message>
    <message>
        <source>Edge Level ...</source>
        <translation>エッジレベル ...</translation>
    </message>
    <message>
        <source>FileA</source>
        <translation>ファイルA</translation>
    </message>
    <message>
        <source>FileB</source>
        <translation>ファイルB</translation>
    </message>
    <message>
        <source>Level=</source>
        <translation>レベル=</translation>
    </message>
    <message>
        <source>Lv (FileA)</source>
        <translation>Lv (ファイルA)</translation>
    </message>
    <message>
        <source>Lv (FileB)</source>
        <translation>Lv (ファイルB)</translation>
    </message>
    <message>
        <source>Lv (FileQ)</source>
        <translation>Lv (クエリ)</translation>
    </message>
    <message>
        <source>Lv (Sim)</source>
        <translation>Lv (類似度)</translation>
    </message>
    <message>
        <source>NewName=</source>
        <translation>新しい名前=</translation>
    </message>
    <message>
        <source>No Selected, Update All Node.
Skip [0 ~ %1] = </source>
        <translation>選択がありません。全ノードを更新します。
スキップ [0 ~ %1] = </translation>
    </message>
    <message>
        <source>Node Level +1</source>
        <translation>ノードレベル +1</translation>
    </message>
    <message>
        <source>Node Level -1</source>
        <translation>ノードレベル -1</translation>
    </message>
    <message>
        <source>Node Level ...</source>
        <translation>ノードレベル ...</translation>
    </message>
    <message>
        <source>Node delete</source>
        <translation>ノードを削除</translation>
    </message>
    <message>
        <source>Node rename</source>
        <translation>ノード名を変更</translation>
    </message>
    <message>
        <source>Open Explorer</source>
        <translation>フォルダを開く</translation>
    </message>
    <message>
        <source>Phage 2/2 Update Node...</source>
        <translation>段階 2/2 ノード更新中...</translation>
    </message>
    <message>
        <source>Phase 1/2 Check Exist end</source>
        <translation>段階 1/2 存在確認 終了</translation>
    </message>
    <message>
        <source>Phase 1/2 Check Exist...</source>
        <translation>段階 1/2 存在確認中...</translation>
    </message>
    <message>
        <source>Property</source>
        <translation>プロパティ</translation>
    </message>
    <message>
        <source>Property of node,edge</source>
        <translation>ノード・エッジのプロパティ</translation>
    </message>
    <message>
        <source>Query</source>
        <translation>クエリ</translation>
    </message>
    <message>
        <source>ReEdge Skip Index</source>
        <translation>エッジ再計算 スキップ位置</translation>
    </message>
    <message>
        <source>ReEdge stop</source>
        <translation>エッジ再計算 停止</translation>
    </message>
    <message>
        <source>ReEdge...</source>
        <translation>エッジ再計算中...</translation>
    </message>
    <message>
        <source>ReNode stop</source>
        <translation>ノード再計算 停止</translation>
    </message>
    <message>
        <source>ReNode...</source>
        <translation>ノード再計算中...</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>名前の変更</translation>
    </message>
    <message>
        <source>Rename the one node</source>
        <translation>ノードの名前を1つ変更</translation>
    </message>
    <message>
        <source>Rename(overlap)</source>
        <translation>名前の変更(重複)</translation>
    </message>
    <message>
        <source>Select dir base</source>
        <translation>基準フォルダの選択</translation>
    </message>
    <message>
        <source>Selected / all edge &apos;s level +1</source>
        <translation>選択した(または全)エッジのレベルを +1</translation>
    </message>
    <message>
        <source>Selected / all edge &apos;s level -1</source>
        <translation>選択した(または全)エッジのレベルを -1</translation>
    </message>
    <message>
        <source>Selected / all edge &apos;s level set value</source>
        <translation>選択した(または全)エッジのレベルを設定</translation>
    </message>
    <message>
        <source>Selected / all node &apos;s level +1</source>
        <translation>選択した(または全)ノードのレベルを +1</translation>
    </message>
    <message>
        <source>Selected / all node &apos;s level -1</source>
        <translation>選択した(または全)ノードのレベルを -1</translation>
    </message>
    <message>
        <source>Selected / all node &apos;s level set value</source>
        <translation>選択した(または全)ノードのレベルを設定</translation>
    </message>
    <message>
        <source>Set edge level</source>
        <translation>エッジレベルの設定</translation>
    </message>
    <message>
        <source>Set node level</source>
        <translation>ノードレベルの設定</translation>
    </message>
    <message>
        <source>Sim</source>
        <translation>類似度</translation>
    </message>
    <message>
        <source>Skip [0 ~ %1] = </source>
        <translation>スキップ [0 ~ %1] = </translation>
    </message>
    <message>
        <source>Sortable</source>
        <translation>並べ替え可</translation>
    </message>
    <message>
        <source>ThumbA</source>
        <translation>サムネイルA</translation>
    </message>
    <message>
        <source>ThumbB</source>
        <translation>サムネイルB</translation>
    </message>
    <message>
        <source>ThumbQ</source>
        <translation>サムネイルQ</translation>
    </message>
    <message>
        <source>Update All Node / Skip Index</source>
        <translation>全ノード更新 / スキップ位置</translation>
    </message>
    <message>
        <source>abnormal end</source>
        <translation>異常終了</translation>
    </message>
    <message>
        <source>add target stop</source>
        <translation>対象追加 停止</translation>
    </message>
    <message>
        <source>add target...</source>
        <translation>対象追加中...</translation>
    </message>
    <message>
        <source>app max size(%1 MB) end</source>
        <translation>メモリ上限(%1 MB)で終了</translation>
    </message>
    <message>
        <source>busy: wait for the running work to end</source>
        <translation>処理中: 実行中の処理の終了を待ってください</translation>
    </message>
    <message>
        <source>search query...</source>
        <translation>クエリ検索...</translation>
    </message>
    <message>
        <source>search query stop</source>
        <translation>クエリ検索 停止</translation>
    </message>
    <message>
        <source>Node Info</source>
        <translation>ノード情報</translation>
    </message>
    <message>
        <source>Edge Info</source>
        <translation>エッジ情報</translation>
    </message>
</context>
<context>
    <name>FrmResultBase</name>
    <message>
        <source>FrmResultBase</source>
        <translation>FrmResultBase</translation>
    </message>
    <message>
        <source>c1</source>
        <translation>c1</translation>
    </message>
    <message>
        <source>c2</source>
        <translation>c2</translation>
    </message>
</context>
<context>
    <name>MWTavoBase</name>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>Failed make path; %1</source>
        <translation>フォルダを作成できません; %1</translation>
    </message>
    <message>
        <source>No mode with a result view is available.</source>
        <translation>結果を表示できるモードがありません。</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Don&apos;t Save Data
Really exit ?</source>
        <translation>データが保存されていません
本当に終了しますか？</translation>
    </message>
    <message>
        <source>Failed</source>
        <translation>失敗</translation>
    </message>
    <message>
        <source>Failed Cahce Memory from on-memory.
Removed data, failed to convert</source>
        <translation>オンメモリからキャッシュメモリへの切り替えに失敗しました。
変換できなかったデータは削除されました</translation>
    </message>
    <message>
        <source>Failed On Memory from cache data.
Removed data, failed to convert</source>
        <translation>キャッシュデータからオンメモリへの切り替えに失敗しました。
変換できなかったデータは削除されました</translation>
    </message>
    <message>
        <source>&amp;Search</source>
        <translation>検索(&amp;S)</translation>
    </message>
    <message>
        <source>Target</source>
        <translation>対象</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>モード</translation>
    </message>
    <message>
        <source>Self</source>
        <translation>自己</translation>
    </message>
    <message>
        <source>Set Search Self-Relation</source>
        <translation>データ同士の類似を検索</translation>
    </message>
    <message>
        <source>Query</source>
        <translation>クエリ</translation>
    </message>
    <message>
        <source>Set Search Stored Data v.s. Query</source>
        <translation>保存データとクエリ画像の類似を検索</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>変換</translation>
    </message>
    <message>
        <source>Convert Data to Other Mode</source>
        <translation>データを他のモードに変換</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>終了(&amp;X)</translation>
    </message>
    <message>
        <source>Exit the application</source>
        <translation>アプリケーションを終了</translation>
    </message>
    <message>
        <source>&amp;MatchMode</source>
        <translation>照合モード(&amp;M)</translation>
    </message>
    <message>
        <source>ReFolder</source>
        <translation>フォルダ整理</translation>
    </message>
    <message>
        <source>Remove Folders</source>
        <translation>フォルダを整理</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>ファイル(&amp;F)</translation>
    </message>
    <message>
        <source>Save As ...</source>
        <translation>名前を付けて保存 ...</translation>
    </message>
    <message>
        <source>&amp;Load</source>
        <translation>読み込み(&amp;L)</translation>
    </message>
    <message>
        <source>Open a data file</source>
        <translation>データファイルを開く</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Save the data</source>
        <translation>データを保存</translation>
    </message>
    <message>
        <source>Save As Name</source>
        <translation>名前を付けて保存</translation>
    </message>
    <message>
        <source>Save the data As filename</source>
        <translation>ファイル名を指定してデータを保存</translation>
    </message>
    <message>
        <source>Save As Comp</source>
        <translation>完全データで保存</translation>
    </message>
    <message>
        <source>Save as complete data</source>
        <translation>完全なデータとして保存</translation>
    </message>
    <message>
        <source>Save As Use Cache</source>
        <translation>キャッシュを使って保存</translation>
    </message>
    <message>
        <source>Save as use cache data</source>
        <translation>キャッシュデータを使って保存</translation>
    </message>
    <message>
        <source>Clear Recent Files</source>
        <translation>最近使ったファイルを消去</translation>
    </message>
    <message>
        <source>Clear recent files</source>
        <translation>最近使ったファイルの一覧を消去</translation>
    </message>
    <message>
        <source>&amp;Add</source>
        <translation>追加(&amp;A)</translation>
    </message>
    <message>
        <source>Add data</source>
        <translation>データを追加</translation>
    </message>
    <message>
        <source>Ctrl+A</source>
        <translation>Ctrl+A</translation>
    </message>
    <message>
        <source>&amp;Clear</source>
        <translation>クリア(&amp;C)</translation>
    </message>
    <message>
        <source>Clear data this mode</source>
        <translation>このモードのデータをクリア</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>すべてクリア</translation>
    </message>
    <message>
        <source>Clear data all mode</source>
        <translation>全モードのデータをクリア</translation>
    </message>
    <message>
        <source>Clear Cache</source>
        <translation>キャッシュをクリア</translation>
    </message>
    <message>
        <source>Clear cache data this mode</source>
        <translation>このモードのキャッシュデータをクリア</translation>
    </message>
    <message>
        <source>Clear Cache All</source>
        <translation>すべてのキャッシュをクリア</translation>
    </message>
    <message>
        <source>Clear cache data all mode</source>
        <translation>全モードのキャッシュデータをクリア</translation>
    </message>
    <message>
        <source>Similar Result</source>
        <translation>類似結果</translation>
    </message>
    <message>
        <source>Output Result file of this mode</source>
        <translation>このモードの結果ファイルを出力</translation>
    </message>
    <message>
        <source>Judge Similar</source>
        <translation>類似判定</translation>
    </message>
    <message>
        <source>Input Result &amp; Right &amp; Simi, Output HISTGRAM</source>
        <translation>結果・正解・類似を入力し、ヒストグラムを出力</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>編集(&amp;E)</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>Undo command</source>
        <translation>コマンドを元に戻す</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>やり直し</translation>
    </message>
    <message>
        <source>Redo command</source>
        <translation>コマンドをやり直す</translation>
    </message>
    <message>
        <source>Select ALL</source>
        <translation>すべて選択</translation>
    </message>
    <message>
        <source>Select All Item</source>
        <translation>すべての項目を選択</translation>
    </message>
    <message>
        <source>ReThumb</source>
        <translation>サムネイル再読込</translation>
    </message>
    <message>
        <source>Re-thumbnail</source>
        <translation>サムネイルを読み直す</translation>
    </message>
    <message>
        <source>ReView</source>
        <translation>再表示</translation>
    </message>
    <message>
        <source>Re-view result</source>
        <translation>結果を再表示</translation>
    </message>
    <message>
        <source>ReEdge</source>
        <translation>エッジ再構築</translation>
    </message>
    <message>
        <source>Re-construct edge</source>
        <translation>エッジを再構築</translation>
    </message>
    <message>
        <source>ReNode</source>
        <translation>ノード再構築</translation>
    </message>
    <message>
        <source>Re-construct node; delete node and update feature</source>
        <translation>ノードを再構築; ノードを削除し特徴量を更新</translation>
    </message>
    <message>
        <source>ReTarget</source>
        <translation>対象再構築</translation>
    </message>
    <message>
        <source>Re-construct node tree; ReNode + new Node</source>
        <translation>ノードツリーを再構築; ノード再構築 + 新規ノード</translation>
    </message>
    <message>
        <source>Set Base Dir</source>
        <translation>基準フォルダを設定</translation>
    </message>
    <message>
        <source>Base Dir is use to view related path</source>
        <translation>基準フォルダは相対パスの表示に使われます</translation>
    </message>
    <message>
        <source>Repair Feature</source>
        <translation>特徴量を修復</translation>
    </message>
    <message>
        <source>Repair Feature at RE-Node</source>
        <translation>ノード再構築時に特徴量を修復</translation>
    </message>
    <message>
        <source>Feature Type</source>
        <translation>特徴量の種類</translation>
    </message>
    <message>
        <source>FIRST</source>
        <translation>先頭</translation>
    </message>
    <message>
        <source>First Image Feature</source>
        <translation>先頭画像の特徴量</translation>
    </message>
    <message>
        <source>BOUND2</source>
        <translation>両端2枚</translation>
    </message>
    <message>
        <source>First,Second, (n-1), n Image Feature</source>
        <translation>1, 2, (n-1), n 番目の画像の特徴量</translation>
    </message>
    <message>
        <source>FULL</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>Full Image Feature</source>
        <translation>全画像の特徴量</translation>
    </message>
    <message>
        <source>Node Level +1</source>
        <translation>ノードレベル +1</translation>
    </message>
    <message>
        <source>Selected / all node &apos;s level +1</source>
        <translation>選択した(または全)ノードのレベルを +1</translation>
    </message>
    <message>
        <source>Node Level -1</source>
        <translation>ノードレベル -1</translation>
    </message>
    <message>
        <source>Selected / all node &apos;s level -1</source>
        <translation>選択した(または全)ノードのレベルを -1</translation>
    </message>
    <message>
        <source>Node Level ...</source>
        <translation>ノードレベル ...</translation>
    </message>
    <message>
        <source>Selected / all node &apos;s level set value</source>
        <translation>選択した(または全)ノードのレベルを設定</translation>
    </message>
    <message>
        <source>Edge Level +1</source>
        <translation>エッジレベル +1</translation>
    </message>
    <message>
        <source>Selected / all edge &apos;s level +1</source>
        <translation>選択した(または全)エッジのレベルを +1</translation>
    </message>
    <message>
        <source>Edge Level -1</source>
        <translation>エッジレベル -1</translation>
    </message>
    <message>
        <source>Selected / all edge &apos;s level -1</source>
        <translation>選択した(または全)エッジのレベルを -1</translation>
    </message>
    <message>
        <source>Edge Level ...</source>
        <translation>エッジレベル ...</translation>
    </message>
    <message>
        <source>Selected / all edge &apos;s level set value</source>
        <translation>選択した(または全)エッジのレベルを設定</translation>
    </message>
    <message>
        <source>Zip ...</source>
        <translation>Zip ...</translation>
    </message>
    <message>
        <source>Zip/UnZip</source>
        <translation>Zip 圧縮 / 展開</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>表示(&amp;V)</translation>
    </message>
    <message>
        <source>Toolbar</source>
        <translation>ツールバー</translation>
    </message>
    <message>
        <source>Resize Table RowCol</source>
        <translation>表の行と列を調整</translation>
    </message>
    <message>
        <source>Resize Table Cell Row and Col</source>
        <translation>表のセルの行と列の大きさを調整</translation>
    </message>
    <message>
        <source>Sim Filter</source>
        <translation>類似フィルタ</translation>
    </message>
    <message>
        <source>No filter</source>
        <translation>フィルタなし</translation>
    </message>
    <message>
        <source>Complete Match</source>
        <translation>完全一致</translation>
    </message>
    <message>
        <source>Same MD5; fname; dname</source>
        <translation>MD5・ファイル名・フォルダ名が同じ</translation>
    </message>
    <message>
        <source>Same Cont, Diff DName</source>
        <translation>内容同じ・フォルダ名違い</translation>
    </message>
    <message>
        <source>Same MD5; fname, Diff dname</source>
        <translation>MD5・ファイル名が同じ、フォルダ名が違う</translation>
    </message>
    <message>
        <source>Same Cont, Diff FName</source>
        <translation>内容同じ・ファイル名違い</translation>
    </message>
    <message>
        <source>Same MD5, Diff fname</source>
        <translation>MD5 が同じ、ファイル名が違う</translation>
    </message>
    <message>
        <source>Subset</source>
        <translation>部分集合</translation>
    </message>
    <message>
        <source>Other include Another</source>
        <translation>一方が他方を含む</translation>
    </message>
    <message>
        <source>Same Part</source>
        <translation>一部一致</translation>
    </message>
    <message>
        <source>Same a number of file&apos;s MD5</source>
        <translation>いくつかのファイルの MD5 が同じ</translation>
    </message>
    <message>
        <source>Same MD5; fname</source>
        <translation>MD5・ファイル名が同じ</translation>
    </message>
    <message>
        <source>Sim Value Limit High ...</source>
        <translation>類似度の上限 ...</translation>
    </message>
    <message>
        <source>Set high sim value to view</source>
        <translation>表示する類似度の上限を設定</translation>
    </message>
    <message>
        <source>Sim Value Limit Low ...</source>
        <translation>類似度の下限 ...</translation>
    </message>
    <message>
        <source>Set low sim value to view</source>
        <translation>表示する類似度の下限を設定</translation>
    </message>
    <message>
        <source>Sim Value Limit Edge ...</source>
        <translation>エッジの類似度下限 ...</translation>
    </message>
    <message>
        <source>Set low sim value to new edge</source>
        <translation>新しいエッジを作る類似度の下限を設定</translation>
    </message>
    <message>
        <source>Edge Level Filter</source>
        <translation>エッジレベルフィルタ</translation>
    </message>
    <message>
        <source>No Filter (All)</source>
        <translation>フィルタなし (すべて)</translation>
    </message>
    <message>
        <source>Equal (Lv==x)</source>
        <translation>等しい (Lv==x)</translation>
    </message>
    <message>
        <source>Only equal level</source>
        <translation>等しいレベルのみ</translation>
    </message>
    <message>
        <source>Not Equal (Lv!=x)</source>
        <translation>等しくない (Lv!=x)</translation>
    </message>
    <message>
        <source>Only not equal level</source>
        <translation>等しくないレベルのみ</translation>
    </message>
    <message>
        <source>Over (Lv&gt;=x)</source>
        <translation>以上 (Lv&gt;=x)</translation>
    </message>
    <message>
        <source>Only over level</source>
        <translation>レベル以上のみ</translation>
    </message>
    <message>
        <source>Under (Lv&lt;=x)</source>
        <translation>以下 (Lv&lt;=x)</translation>
    </message>
    <message>
        <source>Only under level</source>
        <translation>レベル以下のみ</translation>
    </message>
    <message>
        <source>Threshold ...</source>
        <translation>しきい値 ...</translation>
    </message>
    <message>
        <source>Set Threshold</source>
        <translation>しきい値を設定</translation>
    </message>
    <message>
        <source>Edge Num Limit</source>
        <translation>エッジ数の上限</translation>
    </message>
    <message>
        <source>No-Limit</source>
        <translation>上限なし</translation>
    </message>
    <message>
        <source>No limit number of view edge</source>
        <translation>表示エッジ数の上限なし</translation>
    </message>
    <message>
        <source>Max %1 view edges</source>
        <translation>表示エッジ数の上限 %1</translation>
    </message>
    <message>
        <source>Custom...</source>
        <translation>指定...</translation>
    </message>
    <message>
        <source>user set maximun value</source>
        <translation>上限値を指定</translation>
    </message>
    <message>
        <source>Node Name</source>
        <translation>ノード名</translation>
    </message>
    <message>
        <source>Abs</source>
        <translation>絶対</translation>
    </message>
    <message>
        <source>Absorute</source>
        <translation>絶対パス</translation>
    </message>
    <message>
        <source>Rel</source>
        <translation>相対</translation>
    </message>
    <message>
        <source>Relation</source>
        <translation>相対パス</translation>
    </message>
    <message>
        <source>Trem</source>
        <translation>末尾</translation>
    </message>
    <message>
        <source>Terminate</source>
        <translation>末尾の名前</translation>
    </message>
    <message>
        <source>Node Comp</source>
        <translation>ノード比較</translation>
    </message>
    <message>
        <source>Inverse</source>
        <translation>逆順</translation>
    </message>
    <message>
        <source>Inverse order</source>
        <translation>逆順に並べる</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>パス</translation>
    </message>
    <message>
        <source>Dir/File Path</source>
        <translation>フォルダ/ファイルのパス</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Dir/File Name</source>
        <translation>フォルダ/ファイルの名前</translation>
    </message>
    <message>
        <source>Level</source>
        <translation>レベル</translation>
    </message>
    <message>
        <source>Node Level</source>
        <translation>ノードレベル</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>日付</translation>
    </message>
    <message>
        <source>Dir/File timestump</source>
        <translation>フォルダ/ファイルの日時</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Dir/File size [KB]</source>
        <translation>フォルダ/ファイルのサイズ [KB]</translation>
    </message>
    <message>
        <source>Node Level Filter</source>
        <translation>ノードレベルフィルタ</translation>
    </message>
    <message>
        <source>Equal Both (LvA==LvB)</source>
        <translation>両方等しい (LvA==LvB)</translation>
    </message>
    <message>
        <source>Only equal both node level</source>
        <translation>両ノードのレベルが等しいもののみ</translation>
    </message>
    <message>
        <source>Not Equal Both (LvA!=LvB)</source>
        <translation>両方等しくない (LvA!=LvB)</translation>
    </message>
    <message>
        <source>Only not equal both node level</source>
        <translation>両ノードのレベルが等しくないもののみ</translation>
    </message>
    <message>
        <source>View column</source>
        <translation>表示列</translation>
    </message>
    <message>
        <source>ThumbA</source>
        <translation>サムネイルA</translation>
    </message>
    <message>
        <source>Set Visible Column of Thumbnail A-side</source>
        <translation>A側サムネイル列の表示</translation>
    </message>
    <message>
        <source>NodeA</source>
        <translation>ノードA</translation>
    </message>
    <message>
        <source>Set Visible Column of Node A-side</source>
        <translation>A側ノード列の表示</translation>
    </message>
    <message>
        <source>Lv (NodeA)</source>
        <translation>Lv (ノードA)</translation>
    </message>
    <message>
        <source>Set Visible Column of Level A-side</source>
        <translation>A側レベル列の表示</translation>
    </message>
    <message>
        <source>ThumbB</source>
        <translation>サムネイルB</translation>
    </message>
    <message>
        <source>Set Visible Column of Thumbnail B-side</source>
        <translation>B側サムネイル列の表示</translation>
    </message>
    <message>
        <source>NodeB</source>
        <translation>ノードB</translation>
    </message>
    <message>
        <source>Set Visible Column of Node B-side</source>
        <translation>B側ノード列の表示</translation>
    </message>
    <message>
        <source>Lv (NodeB)</source>
        <translation>Lv (ノードB)</translation>
    </message>
    <message>
        <source>Set Visible Column of Level B-side</source>
        <translation>B側レベル列の表示</translation>
    </message>
    <message>
        <source>Sim</source>
        <translation>類似度</translation>
    </message>
    <message>
        <source>Set Visible Column of Similar</source>
        <translation>類似度列の表示</translation>
    </message>
    <message>
        <source>Lv (Sim)</source>
        <translation>Lv (類似度)</translation>
    </message>
    <message>
        <source>Set Visible Column of Level Similar</source>
        <translation>類似レベル列の表示</translation>
    </message>
    <message>
        <source>Thumbnail</source>
        <translation>サムネイル</translation>
    </message>
    <message>
        <source>View Thumbnail ON/OFF</source>
        <translation>サムネイル表示の ON/OFF</translation>
    </message>
    <message>
        <source>Thumbnail Size</source>
        <translation>サムネイルサイズ</translation>
    </message>
    <message>
        <source>Custom Size ...</source>
        <translation>サイズを指定 ...</translation>
    </message>
    <message>
        <source>Set Custom Size</source>
        <translation>サイズを指定</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>情報</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>情報を表示</translation>
    </message>
    <message>
        <source>&amp;Option</source>
        <translation>オプション(&amp;O)</translation>
    </message>
    <message>
        <source>Num of NE Max ...</source>
        <translation>ノード当たりの最大エッジ数 ...</translation>
    </message>
    <message>
        <source>Set Num of Max from Node to Edge</source>
        <translation>ノードから出るエッジの最大数を設定</translation>
    </message>
    <message>
        <source>Set Union Dust</source>
        <translation>共通ごみ箱を使う</translation>
    </message>
    <message>
        <source>Use Union Dust Box / User Dust Box on Every Drive</source>
        <translation>共通ごみ箱を使う / ドライブごとのごみ箱を使う</translation>
    </message>
    <message>
        <source>Set Dust Path ...</source>
        <translation>ごみ箱の場所 ...</translation>
    </message>
    <message>
        <source>Set dust path</source>
        <translation>ごみ箱の場所を設定</translation>
    </message>
    <message>
        <source>Clear Dustbox</source>
        <translation>ごみ箱を空にする</translation>
    </message>
    <message>
        <source>Delete file and dir in dustbox</source>
        <translation>ごみ箱のファイルとフォルダを削除</translation>
    </message>
    <message>
        <source>Clear Dustbox At End</source>
        <translation>終了時にごみ箱を空にする</translation>
    </message>
    <message>
        <source>Delete file and dir in dustbox at end</source>
        <translation>終了時にごみ箱のファイルとフォルダを削除</translation>
    </message>
    <message>
        <source>Limit Memory</source>
        <translation>メモリを制限</translation>
    </message>
    <message>
        <source>Limit safe memory</source>
        <translation>安全な範囲にメモリ使用量を制限</translation>
    </message>
    <message>
        <source>Num Thread ...</source>
        <translation>スレッド数 ...</translation>
    </message>
    <message>
        <source>Set Num Thread</source>
        <translation>スレッド数を設定</translation>
    </message>
    <message>
        <source>Auto Resize Table RC</source>
        <translation>表の行と列を自動調整</translation>
    </message>
    <message>
        <source>Auto resize table cell row and col</source>
        <translation>表のセルの行と列の大きさを自動調整</translation>
    </message>
    <message>
        <source>Font ...</source>
        <translation>フォント ...</translation>
    </message>
    <message>
        <source>Set Application Font</source>
        <translation>アプリケーションのフォントを設定</translation>
    </message>
    <message>
        <source>Default Option</source>
        <translation>既定のオプション</translation>
    </message>
    <message>
        <source>Return Default Option</source>
        <translation>オプションを既定値に戻す</translation>
    </message>
    <message>
        <source>Save Option</source>
        <translation>オプションを保存</translation>
    </message>
    <message>
        <source>Save option</source>
        <translation>オプションを保存</translation>
    </message>
    <message>
        <source>Max App Size [MB] ...</source>
        <translation>最大使用メモリ [MB] ...</translation>
    </message>
    <message>
        <source>Set Application Max Memory Size</source>
        <translation>アプリケーションの最大使用メモリを設定</translation>
    </message>
    <message>
        <source>Cache Memory</source>
        <translation>キャッシュメモリ</translation>
    </message>
    <message>
        <source>Set Use Cache Memory</source>
        <translation>キャッシュメモリを使う</translation>
    </message>
    <message>
        <source>Cache Path ...</source>
        <translation>キャッシュの場所 ...</translation>
    </message>
    <message>
        <source>Set Cache Path</source>
        <translation>キャッシュの場所を設定</translation>
    </message>
    <message>
        <source>Cache App Size [MB] ...</source>
        <translation>キャッシュ開始メモリ [MB] ...</translation>
    </message>
    <message>
        <source>Set Threshold Memory, which use cache</source>
        <translation>キャッシュを使い始めるメモリ量を設定</translation>
    </message>
    <message>
        <source>Cache Block Num ...</source>
        <translation>キャッシュブロック数 ...</translation>
    </message>
    <message>
        <source>Set Num of Cache Block, which is node per 1 cache file</source>
        <translation>キャッシュファイル1つ当たりのノード数を設定</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>ウィンドウ(&amp;W)</translation>
    </message>
    <message>
        <source>FileView</source>
        <translation>ファイル表示</translation>
    </message>
    <message>
        <source>Show FileView</source>
        <translation>ファイル表示を開く</translation>
    </message>
    <message>
        <source>ImageView</source>
        <translation>画像表示</translation>
    </message>
    <message>
        <source>Show ImageView</source>
        <translation>画像表示を開く</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>Doc(HTML) ...</source>
        <translation>説明書 (HTML) ...</translation>
    </message>
    <message>
        <source>Open doc/index.html on Browser</source>
        <translation>doc/index.html をブラウザで開く</translation>
    </message>
    <message>
        <source>About Qt ...</source>
        <translation>Qt について ...</translation>
    </message>
    <message>
        <source>Show the Qt library&apos;s About box</source>
        <translation>Qt ライブラリの情報を表示</translation>
    </message>
    <message>
        <source>License Agreement (Qt/LGPL) ...</source>
        <translation>使用許諾 (Qt/LGPL) ...</translation>
    </message>
    <message>
        <source>Open license_LGPL.txt</source>
        <translation>license_LGPL.txt を開く</translation>
    </message>
    <message>
        <source>License Agreement (OpenCV/BSD) ...</source>
        <translation>使用許諾 (OpenCV/BSD) ...</translation>
    </message>
    <message>
        <source>Open license_OpenCV.txt</source>
        <translation>license_OpenCV.txt を開く</translation>
    </message>
    <message>
        <source>Version</source>
        <translation>バージョン</translation>
    </message>
    <message>
        <source>View Application Version</source>
        <translation>アプリケーションのバージョンを表示</translation>
    </message>
    <message>
        <source>Context Menu</source>
        <translation>コンテキストメニュー</translation>
    </message>
    <message>
        <source>System</source>
        <translation>システム</translation>
    </message>
    <message>
        <source>Mode Bin</source>
        <translation>Bin モード</translation>
    </message>
    <message>
        <source>Mode OpenCV</source>
        <translation>OpenCV モード</translation>
    </message>
    <message>
        <source>User0</source>
        <translation>ユーザー0</translation>
    </message>
    <message>
        <source>User1</source>
        <translation>ユーザー1</translation>
    </message>
    <message>
        <source>User2</source>
        <translation>ユーザー2</translation>
    </message>
    <message>
        <source>MatchMode</source>
        <translation>照合モード</translation>
    </message>
    <message>
        <source>ViewSimType</source>
        <translation>類似フィルタ</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Delete follow path, OK ?</source>
        <translation>次のパスを削除します。よろしいですか？</translation>
    </message>
    <message>
        <source>... and more (%1 dirs)</source>
        <translation>... ほか (全 %1 件)</translation>
    </message>
    <message>
        <source>Clear dustbox</source>
        <translation>ごみ箱を空にする</translation>
    </message>
    <message>
        <source>Delete paths...</source>
        <translation>削除しています...</translation>
    </message>
    <message>
        <source>Abort Delete</source>
        <translation>削除を中止</translation>
    </message>
    <message>
        <source>... and more</source>
        <translation>... ほか</translation>
    </message>
    <message>
        <source>Failed rm dir</source>
        <translation>削除に失敗</translation>
    </message>
    <message>
        <source>Failed to Delete Path</source>
        <translation>削除できなかったパス</translation>
    </message>
    <message>
        <source>TavoData (*%1);;All (*.*)</source>
        <translation>Tavo データ (*%1);;すべて (*.*)</translation>
    </message>
    <message>
        <source>Select Directory</source>
        <translation>フォルダを選択</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>読み込み</translation>
    </message>
    <message>
        <source>will be loading without save. continue ?</source>
        <translation>保存せずに読み込みます。続けますか？</translation>
    </message>
    <message>
        <source>Load file name</source>
        <translation>読み込むファイル名</translation>
    </message>
    <message>
        <source>Save file name</source>
        <translation>保存するファイル名</translation>
    </message>
    <message>
        <source>Overwrite</source>
        <translation>上書き</translation>
    </message>
    <message>
        <source>Overwirte OK ?</source>
        <translation>上書きしてよろしいですか？</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>拒否</translation>
    </message>
    <message>
        <source>Now add targeting ...</source>
        <translation>対象を追加しています ...</translation>
    </message>
    <message>
        <source>Sim Value Limit High ... (%1)</source>
        <translation>類似度の上限 ... (%1)</translation>
    </message>
    <message>
        <source>Set high sim value to view, change from %1 to ...</source>
        <translation>表示する類似度の上限を %1 から変更 ...</translation>
    </message>
    <message>
        <source>Sim Value Limit Low ... (%1)</source>
        <translation>類似度の下限 ... (%1)</translation>
    </message>
    <message>
        <source>Set low sim value to view, change from %1 to ...</source>
        <translation>表示する類似度の下限を %1 から変更 ...</translation>
    </message>
    <message>
        <source>Sim Value Limit Edge ... (%1)</source>
        <translation>エッジの類似度下限 ... (%1)</translation>
    </message>
    <message>
        <source>Set low sim value to new edge, change from %1 to ...</source>
        <translation>新しいエッジの類似度下限を %1 から変更 ...</translation>
    </message>
    <message>
        <source>Equal (Lv==%1)</source>
        <translation>等しい (Lv==%1)</translation>
    </message>
    <message>
        <source>Only equal level %1</source>
        <translation>レベル %1 のみ</translation>
    </message>
    <message>
        <source>Not Equal (Lv!=%1)</source>
        <translation>等しくない (Lv!=%1)</translation>
    </message>
    <message>
        <source>Only not equal level %1</source>
        <translation>レベル %1 以外のみ</translation>
    </message>
    <message>
        <source>Over (Lv&gt;=%1)</source>
        <translation>以上 (Lv&gt;=%1)</translation>
    </message>
    <message>
        <source>Only over level %1</source>
        <translation>レベル %1 以上のみ</translation>
    </message>
    <message>
        <source>Under (Lv&lt;=%1)</source>
        <translation>以下 (Lv&lt;=%1)</translation>
    </message>
    <message>
        <source>Only under level %1</source>
        <translation>レベル %1 以下のみ</translation>
    </message>
    <message>
        <source>Threshoold ... (%1)</source>
        <translation>しきい値 ... (%1)</translation>
    </message>
    <message>
        <source>Change Threshold from %1 to ...</source>
        <translation>しきい値を %1 から変更 ...</translation>
    </message>
    <message>
        <source>Edge Num Limit (%1)</source>
        <translation>エッジ数の上限 (%1)</translation>
    </message>
    <message>
        <source>Edge Num Limit (inf)</source>
        <translation>エッジ数の上限 (無制限)</translation>
    </message>
    <message>
        <source>Threshold ... (%1)</source>
        <translation>しきい値 ... (%1)</translation>
    </message>
    <message>
        <source>Thumbnail Size (%1x%2)</source>
        <translation>サムネイルサイズ (%1x%2)</translation>
    </message>
    <message>
        <source>Num of NE Max ... (%1)</source>
        <translation>ノード当たりの最大エッジ数 ... (%1)</translation>
    </message>
    <message>
        <source>Max App Size [MB] ... (%1)</source>
        <translation>最大使用メモリ [MB] ... (%1)</translation>
    </message>
    <message>
        <source>Cache App Size [MB] ... (%1)</source>
        <translation>キャッシュ開始メモリ [MB] ... (%1)</translation>
    </message>
    <message>
        <source>Cache Block Num ... (%1)</source>
        <translation>キャッシュブロック数 ... (%1)</translation>
    </message>
    <message>
        <source>Num Thread ... (%1)</source>
        <translation>スレッド数 ... (%1)</translation>
    </message>
    <message>
        <source>Path (abc, xyz)</source>
        <translation>パス (abc, xyz)</translation>
    </message>
    <message>
        <source>Dir/File Path (abc, xyz)</source>
        <translation>フォルダ/ファイルのパス (abc, xyz)</translation>
    </message>
    <message>
        <source>Name (abc, xyz)</source>
        <translation>名前 (abc, xyz)</translation>
    </message>
    <message>
        <source>Dir/File Name (abc, xyz)</source>
        <translation>フォルダ/ファイルの名前 (abc, xyz)</translation>
    </message>
    <message>
        <source>Level (small, big)</source>
        <translation>レベル (小, 大)</translation>
    </message>
    <message>
        <source>Node Level (small, big)</source>
        <translation>ノードレベル (小, 大)</translation>
    </message>
    <message>
        <source>Date (old, new)</source>
        <translation>日付 (古, 新)</translation>
    </message>
    <message>
        <source>Dir/File timestump (old, new)</source>
        <translation>フォルダ/ファイルの日時 (古, 新)</translation>
    </message>
    <message>
        <source>Size (small, big)</source>
        <translation>サイズ (小, 大)</translation>
    </message>
    <message>
        <source>Dir/File size (small, big)</source>
        <translation>フォルダ/ファイルのサイズ (小, 大)</translation>
    </message>
    <message>
        <source>Path (xyz, abc)</source>
        <translation>パス (xyz, abc)</translation>
    </message>
    <message>
        <source>Dir/File Path (xyz, abc)</source>
        <translation>フォルダ/ファイルのパス (xyz, abc)</translation>
    </message>
    <message>
        <source>Name (xyz, abc)</source>
        <translation>名前 (xyz, abc)</translation>
    </message>
    <message>
        <source>Dir/File Name (xyz, abc)</source>
        <translation>フォルダ/ファイルの名前 (xyz, abc)</translation>
    </message>
    <message>
        <source>Level (big, small)</source>
        <translation>レベル (大, 小)</translation>
    </message>
    <message>
        <source>Node Level (big, small)</source>
        <translation>ノードレベル (大, 小)</translation>
    </message>
    <message>
        <source>Date (new, old)</source>
        <translation>日付 (新, 古)</translation>
    </message>
    <message>
        <source>Dir/File timestump (new, old)</source>
        <translation>フォルダ/ファイルの日時 (新, 古)</translation>
    </message>
    <message>
        <source>Size (big, small)</source>
        <translation>サイズ (大, 小)</translation>
    </message>
    <message>
        <source>Dir/File size (big, small)</source>
        <translation>フォルダ/ファイルのサイズ (大, 小)</translation>
    </message>
    <message>
        <source>  %1 / %2, rest %3, past %4</source>
        <translation>  %1 / %2, 残り %3, 経過 %4</translation>
    </message>
    <message>
        <source>csv (*.csv);;All (*.*)</source>
        <translation>csv (*.csv);;すべて (*.*)</translation>
    </message>
    <message>
        <source>Writing result list...</source>
        <translation>結果リストを書き出し中...</translation>
    </message>
    <message>
        <source>Failed save file</source>
        <translation>ファイルの保存に失敗</translation>
    </message>
    <message>
        <source>Failed save file, %1</source>
        <translation>ファイルを保存できません: %1</translation>
    </message>
    <message>
        <source>Result file name</source>
        <translation>結果ファイル名</translation>
    </message>
    <message>
        <source>Right file name</source>
        <translation>正解ファイル名</translation>
    </message>
    <message>
        <source>Similar file name</source>
        <translation>類似ファイル名</translation>
    </message>
    <message>
        <source>Writing histogram...</source>
        <translation>ヒストグラムを書き出し中...</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>Not Found doc/index.html</source>
        <translation>doc/index.html が見つかりません</translation>
    </message>
    <message>
        <source>Not Found %1</source>
        <translation>%1 が見つかりません</translation>
    </message>
    <message>
        <source>Version Infomation</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <source>Tavo%1 Version %2</source>
        <translation>Tavo%1 バージョン %2</translation>
    </message>
    <message>
        <source>Now converting or searching ...</source>
        <translation>変換または検索の実行中です ...</translation>
    </message>
    <message>
        <source>Select Mode</source>
        <translation>モードの選択</translation>
    </message>
    <message>
        <source>DataTr...</source>
        <translation>データ変換中...</translation>
    </message>
    <message>
        <source>not Empty</source>
        <translation>空ではありません</translation>
    </message>
    <message>
        <source>Dir is not empty
</source>
        <translation>フォルダーが空ではありません
</translation>
    </message>
    <message>
        <source>delete of all dirs and files at exit</source>
        <translation>終了時にすべてのフォルダーとファイルを削除します</translation>
    </message>
    <message>
        <source>Num NE Max</source>
        <translation>NE 最大数</translation>
    </message>
    <message>
        <source>val=</source>
        <translation>値=</translation>
    </message>
    <message>
        <source>App MEM Size</source>
        <translation>アプリのメモリサイズ</translation>
    </message>
    <message>
        <source>val[MB]=</source>
        <translation>値[MB]=</translation>
    </message>
    <message>
        <source>Cache App Size</source>
        <translation>キャッシュのアプリサイズ</translation>
    </message>
    <message>
        <source>Cache Block Num</source>
        <translation>キャッシュのブロック数</translation>
    </message>
    <message>
        <source>Num Thread</source>
        <translation>スレッド数</translation>
    </message>
    <message>
        <source>Select dust path</source>
        <translation>ごみ箱フォルダーの選択</translation>
    </message>
    <message>
        <source>This folder can not be a dust folder:
%1</source>
        <translation>このフォルダーはごみ箱にできません:
%1</translation>
    </message>
    <message>
        <source>The folder is not empty:
%1
Its contents are deleted at the next clear of the dustbox. Use it ?</source>
        <translation>フォルダーが空ではありません:
%1
次にごみ箱を空にするとき中身は削除されます。使用しますか？</translation>
    </message>
    <message>
        <source>Failed to move the cache to %1</source>
        <translation>キャッシュを %1 へ移動できません</translation>
    </message>
    <message>
        <source>Can not return to user&apos;s setting.
Dose it return default option ?</source>
        <translation>ユーザー設定には戻せません。
既定の設定に戻しますか？</translation>
    </message>
    <message>
        <source>Sim value limit view</source>
        <translation>表示する類似度の範囲</translation>
    </message>
    <message>
        <source>val[%]=</source>
        <translation>値[%]=</translation>
    </message>
    <message>
        <source>Sim value limit edge</source>
        <translation>エッジの類似度の下限</translation>
    </message>
    <message>
        <source>Edge filter level value</source>
        <translation>エッジのレベルフィルター値</translation>
    </message>
    <message>
        <source>Node filter level value</source>
        <translation>ノードのレベルフィルター値</translation>
    </message>
    <message>
        <source>Limit number of view edge</source>
        <translation>表示するエッジ数の上限</translation>
    </message>
    <message>
        <source>Max=</source>
        <translation>最大=</translation>
    </message>
    <message>
        <source>Closing: waiting for the running work to stop ...</source>
        <translation>終了します: 実行中の処理が止まるのを待っています ...</translation>
    </message>
    <message>
        <source>Now running a job: change the mode when it has ended</source>
        <translation>処理の実行中です: モードは処理の終了後に切り替えてください</translation>
    </message>
    <message>
        <source>%1 [sec] (stopped at %2 / %3)</source>
        <translation>%1 [秒] (%2 / %3 で停止)</translation>
    </message>
    <message>
        <source>%1 [sec]</source>
        <translation>%1 [秒]</translation>
    </message>
    <message>
        <source>No program could open %1 (install xdg-open, or set a browser with BROWSER_PATH)</source>
        <translation>%1 を開くプログラムがありません (xdg-open を入れるか、BROWSER_PATH にブラウザを設定してください)</translation>
    </message>
    <message>
        <source>The browser %1 could not be started</source>
        <translation>ブラウザ %1 を起動できませんでした</translation>
    </message>
    <message>
        <source>No program could open %1 (install xdg-open)</source>
        <translation>%1 を開くプログラムがありません (xdg-open を入れてください)</translation>
    </message>
</context>
<context>
    <name>Md5PairOps</name>
    <message>
        <source>Left : Right = %1 : %2</source>
        <translation>左 : 右 = %1 : %2</translation>
    </message>
</context>
<context>
    <name>Mode</name>
    <message>
        <source>BF Node Rename to %1</source>
        <translation>BF ノード名前変更 → %1</translation>
    </message>
    <message>
        <source>CF Node Rename to %1</source>
        <translation>CF ノード名前変更 → %1</translation>
    </message>
    <message>
        <source>BF Node Delete %1</source>
        <translation>BF ノード削除 %1</translation>
    </message>
    <message>
        <source>CF Node Delete %1</source>
        <translation>CF ノード削除 %1</translation>
    </message>
    <message>
        <source>BG File Rename from %1 to %2</source>
        <translation>BG ファイル名前変更 %1 → %2</translation>
    </message>
    <message>
        <source>OpenCVG File Rename from %1 to %2</source>
        <translation>OpenCVG ファイル名前変更 %1 → %2</translation>
    </message>
    <message>
        <source>BG FileList Rename from %1 to %2</source>
        <translation>BG ファイル一覧名前変更 %1 → %2</translation>
    </message>
    <message>
        <source>OpenCVG FileList Rename from %1 to %2</source>
        <translation>OpenCVG ファイル一覧名前変更 %1 → %2</translation>
    </message>
    <message>
        <source>BG File Delete %1</source>
        <translation>BG ファイル削除 %1</translation>
    </message>
    <message>
        <source>OpenCVG File Delete %1</source>
        <translation>OpenCVG ファイル削除 %1</translation>
    </message>
    <message>
        <source>BG File Move %1</source>
        <translation>BG ファイル移動 %1</translation>
    </message>
    <message>
        <source>OpenCVG File Move %1</source>
        <translation>OpenCVG ファイル移動 %1</translation>
    </message>
    <message>
        <source>BG Dir Rename to %1</source>
        <translation>BG フォルダ名前変更 → %1</translation>
    </message>
    <message>
        <source>OpenCVG Dir Rename to %1</source>
        <translation>OpenCVG フォルダ名前変更 → %1</translation>
    </message>
    <message>
        <source>BG Dir Delete %1</source>
        <translation>BG フォルダ削除 %1</translation>
    </message>
    <message>
        <source>OpenCVG Dir Delete %1</source>
        <translation>OpenCVG フォルダ削除 %1</translation>
    </message>
    <message>
        <source>BG Dir Swap %1 and %2</source>
        <translation>BG フォルダ入れ替え %1 と %2</translation>
    </message>
    <message>
        <source>OpenCVG Dir Swap %1 and %2</source>
        <translation>OpenCVG フォルダ入れ替え %1 と %2</translation>
    </message>
    <message>
        <source>BF Node List Rename to %1</source>
        <translation>BF ノード一覧名前変更 → %1</translation>
    </message>
    <message>
        <source>CF Node List Rename to %1</source>
        <translation>CF ノード一覧名前変更 → %1</translation>
    </message>
</context>
<context>
    <name>ModeSlot</name>
    <message>
        <source>File - EIGEN keypoints</source>
        <translation>ファイル - EIGEN</translation>
    </message>
    <message>
        <source>Every file, Compare the grid histogram of its EIGEN keypoints</source>
        <translation>(モード説明)</translation>
    </message>
    <message>
        <source>File - Harris keypoints</source>
        <translation>ファイル - Harris</translation>
    </message>
    <message>
        <source>Every file, Compare the grid histogram of its Harris keypoints</source>
        <translation>(モード説明)</translation>
    </message>
    <message>
        <source>File - FAST keypoints</source>
        <translation>ファイル - FAST</translation>
    </message>
    <message>
        <source>Every file, Compare the grid histogram of its FAST keypoints</source>
        <translation>(モード説明)</translation>
    </message>
    <message>
        <source>File - STAR keypoints</source>
        <translation>ファイル - STAR</translation>
    </message>
    <message>
        <source>Every file, Compare the grid histogram of its STAR keypoints</source>
        <translation>(モード説明)</translation>
    </message>
    <message>
        <source>File - SURF keypoints</source>
        <translation>ファイル - SURF</translation>
    </message>
    <message>
        <source>Every file, Compare the grid histogram of its SURF keypoints</source>
        <translation>(モード説明)</translation>
    </message>
    <message>
        <source>File - MSER keypoints</source>
        <translation>ファイル - MSER</translation>
    </message>
    <message>
        <source>Every file, Compare the grid histogram of its MSER keypoints</source>
        <translation>(モード説明)</translation>
    </message>
    <message>
        <source>File - ORB keypoints</source>
        <translation>ファイル - ORB</translation>
    </message>
    <message>
        <source>Every file, Compare the grid histogram of its ORB keypoints</source>
        <translation>(モード説明)</translation>
    </message>
    <message>
        <source>Folder - SURF keypoints (plain)</source>
        <translation>フォルダ - SURF(簡易)</translation>
    </message>
    <message>
        <source>Every folder, Compare SURF keypoints of its first file</source>
        <translation>(モード説明)</translation>
    </message>
    <message>
        <source>Folder - SURF keypoints (full)</source>
        <translation>フォルダ - SURF(全て)</translation>
    </message>
    <message>
        <source>Every folder, Compare SURF keypoints of all its files</source>
        <translation>(モード説明)</translation>
    </message>
    <message>
        <source>Folder/ZIP - SURF keypoints</source>
        <translation>フォルダZIP - SURF</translation>
    </message>
    <message>
        <source>Every folder or zip, Compare SURF keypoints of its files</source>
        <translation>(モード説明)</translation>
    </message>
    <message>
        <source>File - BRISK keypoints</source>
        <translation>ファイル - BRISK</translation>
    </message>
    <message>
        <source>Every file, Compare the grid histogram of its BRISK keypoints</source>
        <translation>(モード説明)</translation>
    </message>
    <message>
        <source>Folder/ZIP - FAST keypoints</source>
        <translation>フォルダZIP - FAST</translation>
    </message>
    <message>
        <source>Every folder or zip, Compare FAST keypoints of its files</source>
        <translation>(モード説明)</translation>
    </message>
    <message>
        <source>Folder/ZIP - MSER keypoints</source>
        <translation>フォルダZIP - MSER</translation>
    </message>
    <message>
        <source>Every folder or zip, Compare MSER keypoints of its files</source>
        <translation>(モード説明)</translation>
    </message>
    <message>
        <source>Folder/ZIP - ORB keypoints</source>
        <translation>フォルダZIP - ORB</translation>
    </message>
    <message>
        <source>Every folder or zip, Compare ORB keypoints of its files</source>
        <translation>(モード説明)</translation>
    </message>
    <message>
        <source>Folder/ZIP - BRISK keypoints</source>
        <translation>フォルダZIP - BRISK</translation>
    </message>
    <message>
        <source>Every folder or zip, Compare BRISK keypoints of its files</source>
        <translation>(モード説明)</translation>
    </message>
    <message>
        <source>File - AvgHash (average hash)</source>
        <translation>ファイル - AvgHash</translation>
    </message>
    <message>
        <source>Every file, Compare the average hash of the image</source>
        <translation>(モード説明)</translation>
    </message>
    <message>
        <source>Folder/ZIP - AvgHash (average hash)</source>
        <translation>フォルダZIP - AvgHash</translation>
    </message>
    <message>
        <source>Every folder or zip, Compare the average hashes of its images</source>
        <translation>(モード説明)</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Tavo</source>
        <translation>Tavo</translation>
    </message>
    <message>
        <source>File-Binary</source>
        <translation>ファイル-バイナリ</translation>
    </message>
    <message>
        <source>Every file, Compare MD5 of file</source>
        <translation>ファイルごとに MD5 を比較</translation>
    </message>
    <message>
        <source>Dir-Binary (Plain Check)</source>
        <translation>フォルダ-バイナリ (簡易)</translation>
    </message>
    <message>
        <source>Every dir, Compare MD5 of 1st file in the dir</source>
        <translation>フォルダごとに先頭ファイルの MD5 を比較</translation>
    </message>
    <message>
        <source>Dir-Binary (Full)</source>
        <translation>フォルダ-バイナリ (全体)</translation>
    </message>
    <message>
        <source>Every dir, Compare MD5 of all files in the dir</source>
        <translation>フォルダごとに全ファイルの MD5 を比較</translation>
    </message>
    <message>
        <source>File-Color</source>
        <translation>ファイル-色</translation>
    </message>
    <message>
        <source>Every file, Compare full color feature of file</source>
        <translation>ファイルごとに色の特徴量を比較</translation>
    </message>
    <message>
        <source>Dir-Color (Plain Check)</source>
        <translation>フォルダ-色 (簡易)</translation>
    </message>
    <message>
        <source>Every dir, Compare full color feature of 1st file in the dir</source>
        <translation>フォルダごとに先頭ファイルの色の特徴量を比較</translation>
    </message>
    <message>
        <source>Dir-Color (Full)</source>
        <translation>フォルダ-色 (全体)</translation>
    </message>
    <message>
        <source>Eery dir, Compare full color feature of all files in the dir</source>
        <translation>フォルダごとに全ファイルの色の特徴量を比較</translation>
    </message>
    <message>
        <source>DirZip-Binary</source>
        <translation>フォルダ/Zip-バイナリ</translation>
    </message>
    <message>
        <source>Every dir/zip, Compare MD5 of the dir/zip</source>
        <translation>フォルダ/Zip ごとに MD5 を比較</translation>
    </message>
    <message>
        <source>DirZip-Color</source>
        <translation>フォルダ/Zip-色</translation>
    </message>
    <message>
        <source>Every dir/zip, Compare full color feature of the dir/zip</source>
        <translation>フォルダ/Zip ごとに色の特徴量を比較</translation>
    </message>
    <message>
        <source>DirZip-</source>
        <translation>フォルダ/Zip-</translation>
    </message>
    <message>
        <source>File-AvgHash</source>
        <translation>ファイル-平均ハッシュ</translation>
    </message>
    <message>
        <source>Every file, Compare AvgHash of file</source>
        <translation>ファイルごとに平均ハッシュを比較</translation>
    </message>
    <message>
        <source>DirZip-AvgHash</source>
        <translation>フォルダ/Zip-平均ハッシュ</translation>
    </message>
    <message>
        <source>Every dir/zip, Compare AvgHash of the dir/zip</source>
        <translation>フォルダ/Zip ごとに平均ハッシュを比較</translation>
    </message>
</context>
<context>
    <name>ThreadBinLoad</name>
    <message>
        <source>ERR UnSupport Format %1</source>
        <translation>エラー: 未対応の形式です %1</translation>
    </message>
    <message>
        <source>ERR Failed Open File %1</source>
        <translation>エラー: ファイルを開けません %1</translation>
    </message>
    <message>
        <source>%1 load end</source>
        <translation>%1 読み込み完了</translation>
    </message>
</context>
<context>
    <name>ThreadDataLoad</name>
    <message>
        <source>ERR UnSupport Format %1</source>
        <translation>エラー: 未対応の形式です %1</translation>
    </message>
    <message>
        <source>ERR Failed Open File %1</source>
        <translation>エラー: ファイルを開けません %1</translation>
    </message>
    <message>
        <source>%1 load abort</source>
        <translation>%1 読み込み中止</translation>
    </message>
    <message>
        <source>%1 load end</source>
        <translation>%1 読み込み完了</translation>
    </message>
</context>
<context>
    <name>ThreadDataSave</name>
    <message>
        <source>ERR Failed Write File %1</source>
        <translation>エラー: ファイルに書き込めません %1</translation>
    </message>
    <message>
        <source>%1 save abort</source>
        <translation>%1 保存中止</translation>
    </message>
    <message>
        <source>%1 save end</source>
        <translation>%1 保存完了</translation>
    </message>
</context>
<context>
    <name>ThreadDataSaveCSV</name>
    <message>
        <source>ERR Failed Write File %1</source>
        <translation>エラー: ファイルに書き込めません %1</translation>
    </message>
    <message>
        <source>%1 save abort</source>
        <translation>%1 保存中止</translation>
    </message>
    <message>
        <source>%1 save end</source>
        <translation>%1 保存完了</translation>
    </message>
</context>
<context>
    <name>ThreadLegacyLoad</name>
    <message>
        <source>ERR UnSupport Format %1</source>
        <translation>エラー: 未対応の形式です %1</translation>
    </message>
    <message>
        <source>ERR Failed Open File %1</source>
        <translation>エラー: ファイルを開けません %1</translation>
    </message>
    <message>
        <source>%1 load end</source>
        <translation>%1 読み込み完了</translation>
    </message>
    <message>
        <source>%1 load abort</source>
        <translation>%1 読み込み中止</translation>
    </message>
</context>
</TS>
